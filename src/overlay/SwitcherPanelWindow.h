#pragma once

#include "overlay/MinimizedWindowEntry.h"
#include "overlay/MinimizedWindowsListView.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>

namespace tilvane {

// One of the focus switcher's list panels ("Minimized Windows" or "All
// Windows") on one screen: a borderless, translucent, click-through window at
// the status-bar level, on every desktop, with a shadow, whose content is a
// MinimizedWindowsListView. Its frame is in AppKit coordinates. It is made
// hidden, its native window only when first ordered front; the owner orders
// it front and out, and closes it.
class SwitcherPanelWindow final
{
public:
    // A hidden panel showing `entries` under `title` with `colors`, at
    // `contentRect` (AppKit coordinates).
    SwitcherPanelWindow(const QList<MinimizedWindowEntry> &entries, const QString &title,
                        const MinimizedWindowsListView::Colors &colors, const QRectF &contentRect);
    ~SwitcherPanelWindow();
    SwitcherPanelWindow(const SwitcherPanelWindow &) = delete;
    SwitcherPanelWindow &operator=(const SwitcherPanelWindow &) = delete;

    // The size a panel needs for `entries` under `title`.
    static QSizeF fittingSize(const QList<MinimizedWindowEntry> &entries, const QString &title);

    // Moves and resizes the panel (AppKit coordinates) and redraws it.
    void setFrame(const QRectF &frame);
    // The frame last set, in AppKit coordinates.
    QRectF frame() const { return m_frame; }
    // Shows the panel above other windows without activating this application.
    void orderFrontRegardless();
    // Hides the panel; it can be ordered front again.
    void orderOut();
    // Hides the panel for good; the object stays until its owner drops it.
    void close();
    bool isVisible() const;

    // The panel's content, which is also its native window.
    MinimizedWindowsListView *contentView() const { return m_view.get(); }

private:
    void makeNativeWindow();

    std::unique_ptr<MinimizedWindowsListView> m_view;
    QRectF m_frame;
};

} // namespace tilvane
