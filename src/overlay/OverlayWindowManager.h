#pragma once

#include "settings/LabelPosition.h"
#include "overlay/LegendRow.h"
#include "overlay/VisibleWindowInfo.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace tilvane {

// Makes, keeps and closes the click-through overlay windows the engine draws
// over other applications' windows: the layout cells and their legend, and
// for the focus switcher a border and a letter chip on each labelled window,
// placed so that chips neither cover one another nor leave the screens.
//
// Every rectangle it takes or gives is in AppKit global coordinates: origin
// at the primary screen's bottom-left, y up.
class OverlayWindowManager final
{
public:
    // The margin between a chip's box and its window's edges.
    static constexpr double kLabelMargin = 16.0;
    // The distance of the legend from the top-right corner of the screen.
    static constexpr double kLegendInset = 20.0;

    OverlayWindowManager();
    // Deletes the windows still shown and the spare ones.
    ~OverlayWindowManager();
    OverlayWindowManager(const OverlayWindowManager &) = delete;
    OverlayWindowManager &operator=(const OverlayWindowManager &) = delete;

    // Closes every overlay window in the order shown and forgets the placed
    // chip boxes; afterwards no overlay is visible. The windows are kept,
    // within a budget, and shown again by the next overlays.
    void hideOverlays();
    // Shows the "Jump to layout" legend in the top-right corner of `frame`
    // (a screen's visible frame). Does nothing for an empty list.
    void showShortcutsLegend(const QList<LegendRow> &entries, const QRectF &frame);
    // Shows one layout cell: the fractions of a layout window (0 ... 1 of
    // `screenFrame`, the visible frame of the screen drawn on), inset by one
    // point on every side.
    void showZoneOverlay(const QString &label, double bottomLeftX, double bottomLeftY, double topRightX,
                         double topRightY, const QRectF &screenFrame);
    // Shows a border over the window at `frame` and its letter chip where
    // chooseLabelPosition() puts it.
    void showWindowLabel(const QString &label, const std::optional<VisibleWindowInfo> &info,
                         const QRectF &frame);
    // The first position of labelPositionCandidates(preferred) whose box on
    // `frame` meets no earlier box and lies mostly on a screen; `preferred`
    // when none does. Records the chosen box, of labelBoxSize() times
    // `scale` (pixels per point, ScreensModel::pixelRatio).
    LabelPosition chooseLabelPosition(const QString &label, LabelPosition preferred,
                                      const std::optional<VisibleWindowInfo> &info, const QRectF &frame,
                                      double textSize, double margin, double scale = 1.0);

    // The nine positions to try for `preferred`, in order, `preferred` first.
    static std::array<LabelPosition, 9> labelPositionCandidates(LabelPosition preferred);
    // Whether one screen's visible frame holds `rect` entirely or at least
    // 80 % of its area. False without screens.
    static bool isRectMostlyOnScreen(const QRectF &rect);
    // The size of a chip's box for a label, its window's names and a text size.
    static QSizeF labelBoxSize(const QString &label, const std::optional<VisibleWindowInfo> &info,
                               double textSize);
    // The box of `size` at `position` on `frame`, `margin` from its edges.
    static QRectF labelBox(LabelPosition position, const QRectF &frame, double margin, const QSizeF &size);
    // The cell of a layout window's fractions on `screenFrame`.
    static QRectF cellRect(double bottomLeftX, double bottomLeftY, double topRightX, double topRightY,
                           const QRectF &screenFrame);
    // The text size a chip's box is computed for: "wsTextSize" when above 0,
    // else 64.
    static double labelTextSize();
    // The preferred chip position: "wsLabelPosition", topLeft when unset or
    // naming no position.
    static LabelPosition preferredLabelPosition();

    // Every overlay window shown since the last hideOverlays(), in order.
    QList<QWidget *> overlayWindows() const;
    // True once a cell or a chip is shown; the legend alone does not count.
    bool isOverlayVisible() const { return m_isOverlayVisible; }
    // The chip boxes placed since the last hideOverlays(), in order.
    const QList<QRectF> &occupiedLabelRects() const { return m_occupiedLabelRects; }

    // The windows closed and kept for reuse.
    size_t spareWindowCount() const { return m_spareWindows.size(); }

    // Makes the windows of the largest common overlays ahead of use and keeps
    // them as spare ones: the server's creation of a window costs more than
    // everything else in showing it, and without them the first switcher
    // after start waits a quarter of a second for its windows. A few are
    // made per turn of the event loop, so a hot key pressed meanwhile waits
    // for a few at most. Once the windows are made, calls do nothing.
    void prepareSpareWindows();
    // How many windows of each kind prepareSpareWindows() makes: the cells of
    // the largest layout, and a border and a chip for every letter.
    static constexpr int kPreparedCells = 26;
    static constexpr int kPreparedLabels = 26;

private:
    static constexpr size_t kMaxSpareWindows = 96;
    static constexpr double kSpareScreenAreas = 3.0;
    static constexpr double kMaxSpareScreenAreas = 12.0;

    // Sets up `window` as a click-through overlay at `rect` and `level`,
    // records it and returns it (not shown yet).
    QWidget *addWindow(std::unique_ptr<QWidget> window, const QRectF &rect, int level, bool hasShadow);
    // The flags and attributes of a click-through overlay, for a window not made yet.
    static void setUpNewWindow(QWidget &window, bool hasShadow);
    // Makes the native window and tells the desktop it is an overlay of `level`.
    static void makeNativeOverlay(QWidget &window, int level);
    // Makes a few of the windows prepareSpareWindows() still owes, and
    // comes back on the next turn of the loop while some are left.
    void prepareNextSpareWindows();
    void show(QWidget *window);
    // A spare window of this kind, one of `size` if there is one; nullptr when none is left.
    template <typename View>
    std::unique_ptr<View> takeSpareWindow(const std::optional<QSize> &size);
    // A spare window given its new content by `refill`, or a new one made from `args`.
    template <typename View, typename Refill, typename... Args>
    std::unique_ptr<View> spareOrNewWindow(const std::optional<QSize> &size, Refill refill, const Args &...args);
    // Keeps the windows just hidden and the spare windows within the
    // budget, and drops the rest.
    void keepSpareWindows(std::vector<std::unique_ptr<QWidget>> hidden);

    std::vector<std::unique_ptr<QWidget>> m_overlayWindows;
    std::vector<std::unique_ptr<QWidget>> m_spareWindows;
    bool m_isOverlayVisible = false;
    QList<QRectF> m_occupiedLabelRects;
    // Windows prepareSpareWindows() has made so far; -1 before it is called.
    int m_windowsPrepared = -1;
    // Receives the turns of the event loop that prepare windows; they end with it.
    QObject m_preparing;
};

} // namespace tilvane
