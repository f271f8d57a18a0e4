#pragma once

#include "system/ScreensModel.h"

#include <QChar>
#include <QHash>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

namespace tilvane {

class MainController;
class WindowElementModel;

// The layout overlay: the current layout's lettered cells over the frontmost
// window's screen; a letter places that window in its cell.
class LayoutOverlayMode final
{
public:
    static constexpr int kMaxCells = 26;
    static const QString kCellLetters;

    explicit LayoutOverlayMode(MainController &controller) : m_controller(controller) {}

    void showOverlay(std::optional<ScreensModel> screens, std::shared_ptr<WindowElementModel> window);
    // Sets the window to the cell (four fractions of the current screen's
    // visible frame), twice in succession.
    void moveClientWindow(const QRectF &cell, const std::shared_ptr<WindowElementModel> &window);

    // The Accessibility frame that a cell gives on a screen: visible frame
    // and primary frame in AppKit coordinates.
    static QRectF cellFrame(const QRectF &cell, const QRectF &visibleFrame, const QRectF &mainFrame);

private:
    MainController &m_controller;
};

} // namespace tilvane
