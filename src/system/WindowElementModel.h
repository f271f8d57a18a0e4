#pragma once

#include "platform/WindowAccess.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tilvane {

class AXObserver;
class OverlayFrameWindowController;

// One window of another application, reached through the Accessibility
// interface: its last known position and size (Accessibility coordinates),
// writes of a new frame, an observer of its moves, resizes and destruction,
// and the move/resize selection frame drawn around it.
//
// Models are shared: they are made only by create() and find(), and work
// posted to the main queue (frame writes, observer reactions) keeps its model
// alive until it has run. The observer holds its model weakly; it is removed
// when the model goes away or the window is destroyed.
class WindowElementModel final : public std::enable_shared_from_this<WindowElementModel>
{
    struct Token
    {
        explicit Token() = default;
    };

public:
    // Two frames denote the same window when x, y, width and height each
    // differ by less than this many points.
    static constexpr double frameTolerance = 2.0;
    static bool framesMatch(const QRectF &a, const QRectF &b);

    // A model of the frontmost application's focused window. Always returns
    // a model; when the capture failed it has no element and no rectangle.
    static std::shared_ptr<WindowElementModel> create();
    // The first window of the process, in its own window order, whose frame
    // matches `frame` (Accessibility coordinates); it is raised and observed.
    // nullptr when none matches or the windows cannot be read.
    static std::shared_ptr<WindowElementModel> find(qint64 pid, const QRectF &frame);

    explicit WindowElementModel(Token);
    ~WindowElementModel();
    WindowElementModel(const WindowElementModel &) = delete;
    WindowElementModel &operator=(const WindowElementModel &) = delete;

    // The window's rectangle (Accessibility coordinates); absent while its
    // position or size is unknown.
    std::optional<QRectF> windowRect() const;
    std::optional<QPointF> windowPosition() const { return m_windowPosition; }
    std::optional<QSizeF> windowSize() const { return m_windowSize; }
    // The size a resize step starts from: the size last asked for while the
    // window keeps the size it took for it, else its size. A window that
    // sizes in steps (a terminal in character cells) takes less than it was
    // asked for, and a step back from what it took would not give its size
    // back.
    std::optional<QSizeF> sizeToResizeFrom() const;
    // The window's element; absent when nothing was captured or the window
    // was destroyed.
    std::optional<AXElement> windowElement() const { return m_axWindowElement; }
    bool hasWindowElement() const { return m_axWindowElement.has_value(); }
    // Whether an observer follows the window.
    bool isObserved() const { return m_axObserver != nullptr; }

    // Moves and resizes the window. windowRect reports `rect` at once; the
    // position and then the size are written on the main queue, and then
    // windowRect reports the frame the window takes for them. A write that
    // fails (or finds the window gone) puts back the last value that was read
    // or written successfully.
    void setWindowRect(const QRectF &rect);
    // Takes the frontmost application's focused window into this model;
    // failures print one line and leave the model as it was.
    void captureFocusedWindow();

    // Styles the selection frame from the settings, places it around the
    // window and orders it front; nothing while the rectangle is unknown.
    void showOverlay();
    // Restyles and re-places an existing selection frame without showing it.
    void updateOverlay();
    // Orders the selection frame out.
    void hideOverlay();
    // The selection frame, made by the first showOverlay(); else nullptr.
    OverlayFrameWindowController *overlayController() const { return m_overlayController.get(); }

    // The writing steps behind setWindowRect().
    void setPosition(const QPointF &position);
    void setSize(const QSizeF &size);
    void applyRectOnMain(const QRectF &rect);

    // (Re)creates the observer of the window's moves, resizes and destruction.
    void setupObserver();
    // Reacts to one observer notification.
    void handleNotification(const QString &notification);
    // Forgets the destroyed window: hides the frame and drops the observer
    // and the element, keeping the last rectangle.
    void handleElementDestroyed();

private:
    struct SelectionStyle
    {
        QColor color;
        double borderWidth;
        double cornerRadius;
        bool glow;
    };
    static SelectionStyle selectionStyle();
    static QRectF axToCocoa(const QRectF &rect);
    // Styles and places the selection frame; creates it when asked to.
    void placeOverlay(bool create);
    void removeObserver();
    // Runs `task` on a later turn of the main loop, keeping this model alive.
    void post(std::function<void(WindowElementModel &)> task);

    std::optional<QPointF> m_windowPosition;
    std::optional<QSizeF> m_windowSize;
    // The last values read from the window or written to it successfully.
    std::optional<QPointF> m_confirmedPosition;
    std::optional<QSizeF> m_confirmedSize;
    // The size last written and the size the window took for it.
    std::optional<QSizeF> m_askedSize;
    std::optional<QSizeF> m_sizeTakenForAsk;
    std::optional<AXElement> m_axWindowElement;
    std::unique_ptr<OverlayFrameWindowController> m_overlayController;
    std::unique_ptr<AXObserver> m_axObserver;
};

} // namespace tilvane
