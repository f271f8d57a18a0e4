#include "overlay/OverlayWindowManager.h"

#include "overlay/CompactLabelView.h"
#include "overlay/LayoutShortcutsLegendView.h"
#include "overlay/OverlayGeometry.h"
#include "overlay/OverlayPainting.h"
#include "overlay/OverlayShaped.h"
#include "overlay/OverlayView.h"
#include "overlay/WindowBorderOverlay.h"
#include "platform/DevicePixels.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "settings/WindowSwitcherAppearanceKeys.h"
#include "system/ScreensModel.h"

#include <QTextBoundaryFinder>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace tilvane {

namespace {

// A number as the trace lines write it: the shortest text that reads back
// as the same value, with at least one fractional digit ("1.0", "0.5").
QString formatNumber(double value)
{
    // Handled here because the end of the function would turn them into "nan.0" and "inf.0".
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    char buffer[64];
    // Plain digits below 1e16, the general form from there on: 3 is written as "3" and becomes
    // "3.0" below, while 1e20 is written as "1e+20" and stays so.
    const auto format = std::fabs(value) < 1e16 ? std::chars_format::fixed : std::chars_format::general;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    // to_chars() writes no terminating zero, so the length comes from the returned end pointer.
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

QString formatRect(const QRectF &rect)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(formatNumber(rect.x()), formatNumber(rect.y()), formatNumber(rect.width()),
             formatNumber(rect.height()));
}

// Counts characters as a reader sees them: a letter followed by a combining accent is one, though
// it takes two code units.
int graphemeCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // The finder starts at 0 and returns -1 after the last boundary, so each pass counts one
    // character.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// The window level of cells and borders; chips sit one above, the legend two.
int baseLevel()
{
    return WindowLevel::PopUpMenu;
}

int chipLevel()
{
    return baseLevel() + 1;
}

int legendLevel()
{
    return baseLevel() + 2;
}

// The size Qt gives the widget of an overlay window over an AppKit rectangle.
QSize widgetSize(const QRectF &appKit)
{
    return DevicePixels::toDeviceIndependent(OverlayGeometry::windowGeometry(appKit)).size();
}

// Whether our overlay windows can be translucent: only where the desktop
// blends them.
bool translucentWindows()
{
    // Without a platform the windows are taken to be translucent. setUpNewWindow() and the spare
    // list both ask here, so that they agree on the kind of window.
    return !Platform::hasCurrent() || Platform::current().ownWindows().blendsTranslucentWindows();
}

// Strict overlap: rectangles that only touch along an edge do not intersect.
bool intersects(const QRectF &a, const QRectF &b)
{
    // A negative width or height would swap the edges and break the comparisons below.
    const QRectF r1 = a.normalized();
    const QRectF r2 = b.normalized();
    return r1.left() < r2.right() && r2.left() < r1.right() && r1.top() < r2.bottom() &&
           r2.top() < r1.bottom();
}

} // namespace

OverlayWindowManager::OverlayWindowManager()
{
    // Font loading is the one slow part of the first overlay: do it now.
    OverlayPainting::warmUp();
}

OverlayWindowManager::~OverlayWindowManager() = default;

void OverlayWindowManager::hideOverlays()
{
    // Kept for the next overlay: making a window costs far more than showing one again.
    std::vector<std::unique_ptr<QWidget>> hidden;
    hidden.reserve(m_overlayWindows.size());
    for (auto &window : m_overlayWindows) {
        // A window that has a native handle is hidden through the platform, the counterpart of
        // show(); QWidget::hide() serves the rest.
        if (Platform::hasCurrent() && window->windowHandle())
            Platform::current().ownWindows().hideOverlay(window->windowHandle());
        else
            window->hide();
        hidden.push_back(std::move(window));
    }
    m_overlayWindows.clear();
    // The labels that held these places are gone; rectangles left here would push the next
    // overlay's labels away from their preferred positions.
    m_occupiedLabelRects.clear();
    m_isOverlayVisible = false;
    // A window's translucency is fixed when it is made: once a compositing
    // manager has come or gone, the windows of the other kind serve no more.
    const bool translucent = translucentWindows();
    const auto otherKind = [translucent](const std::unique_ptr<QWidget> &window) {
        return window->testAttribute(Qt::WA_TranslucentBackground) != translucent;
    };
    // Both lists are filtered before keepSpareWindows() adds up areas, so windows about to be
    // destroyed do not raise the budget.
    std::erase_if(m_spareWindows, otherKind);
    std::erase_if(hidden, otherKind);
    keepSpareWindows(std::move(hidden));
}

void OverlayWindowManager::keepSpareWindows(std::vector<std::unique_ptr<QWidget>> hidden)
{
    // A spare window holds a backing store of its size. The windows just
    // hidden come first (the same overlay again, the switcher over many large
    // windows say, is the likeliest next), then the older ones, each the
    // smaller first; they are kept up to the area of the windows just hidden,
    // at least three times the area of the screens and at most twelve. The
    // others are made again when they are needed.
    const auto area = [](const std::unique_ptr<QWidget> &window) {
        const double ratio = window->devicePixelRatioF();
        return double(window->width()) * window->height() * ratio * ratio;
    };
    double screensArea = 0;
    if (Platform::hasCurrent())
        for (const ScreenInfo &screen : Platform::current().screens().screens())
            screensArea += screen.frame.width() * screen.frame.height();
    double hiddenArea = 0;
    for (const auto &window : hidden)
        hiddenArea += area(window);
    const double budget =
        std::clamp(hiddenArea, kSpareScreenAreas * screensArea, kMaxSpareScreenAreas * screensArea);
    const auto smallerFirst = [&area](const auto &a, const auto &b) { return area(a) < area(b); };
    std::stable_sort(hidden.begin(), hidden.end(), smallerFirst);
    std::stable_sort(m_spareWindows.begin(), m_spareWindows.end(), smallerFirst);
    std::move(m_spareWindows.begin(), m_spareWindows.end(), std::back_inserter(hidden));
    double keptArea = 0;
    size_t count = 0;
    while (count < hidden.size() && count < kMaxSpareWindows) {
        keptArea += area(hidden[count]);
        if (keptArea > budget)
            break;
        ++count;
    }
    hidden.resize(count); // destroys the windows not kept
    m_spareWindows = std::move(hidden);
}

// Takes a window of class View and the current translucency out of the spare list and hands its
// ownership to the caller, or returns null when there is none. It still carries its earlier
// content, which the caller has to replace.
template <typename View>
std::unique_ptr<View> OverlayWindowManager::takeSpareWindow(const std::optional<QSize> &size)
{
    auto found = m_spareWindows.end();
    const bool translucent = translucentWindows();
    for (auto it = m_spareWindows.begin(); it != m_spareWindows.end(); ++it) {
        if (!qobject_cast<View *>(it->get()) || (*it)->testAttribute(Qt::WA_TranslucentBackground) != translucent)
            continue;
        // The first match is the fallback, used when no window of the wanted size turns up.
        if (found == m_spareWindows.end())
            found = it;
        // One of the same size keeps its backing store as it is.
        if (!size || (*it)->size() == *size) {
            found = it;
            break;
        }
    }
    if (found == m_spareWindows.end())
        return nullptr;
    // The qobject_cast above has already proved the type. release() leaves a null entry, which is
    // erased at once so that no later search meets it.
    std::unique_ptr<View> view(static_cast<View *>(found->release()));
    m_spareWindows.erase(found);
    return view;
}

// Gets a window with the wanted content by either of two ways: a spare one is passed to `refill`,
// a new one is constructed from `args`. Both have to describe the same content, since just one of
// them is used.
template <typename View, typename Refill, typename... Args>
std::unique_ptr<View> OverlayWindowManager::spareOrNewWindow(const std::optional<QSize> &size, Refill refill,
                                                             const Args &...args)
{
    if (auto view = takeSpareWindow<View>(size)) {
        refill(*view);
        return view;
    }
    return std::make_unique<View>(args...);
}

void OverlayWindowManager::show(QWidget *window)
{
    // addWindow() has created the native window by the time the callers get here, so with a
    // platform present this branch is taken.
    if (Platform::hasCurrent() && window->windowHandle())
        Platform::current().ownWindows().showOverlay(window->windowHandle());
    else
        window->show();
}

void OverlayWindowManager::showShortcutsLegend(const QList<LegendRow> &entries, const QRectF &frame)
{
    if (entries.isEmpty())
        return;
    auto view = spareOrNewWindow<LayoutShortcutsLegendView>(
        std::nullopt, [&](LayoutShortcutsLegendView &legend) { legend.setEntries(entries); }, entries);
    // Its size and inset are points of its own drawing: pixels of the screen.
    const double scale = ScreensModel::pixelRatio(frame);
    const QSizeF size = QSizeF(view->sizeHint()) * scale;
    const double inset = kLegendInset * scale;
    const QRectF rect(frame.right() - size.width() - inset, frame.bottom() - size.height() - inset, size.width(),
                      size.height());
    // QRectF::bottom() is y + height: the top edge in AppKit coordinates.
    show(addWindow(std::move(view), rect, legendLevel(), false));
}

// Turns corners given as fractions of the screen, measured from its bottom left, into a rectangle
// drawn in by 1 on each side. On a screen of 1000 by 800 at the origin, the left half (0, 0) to
// (0.5, 1) gives x 1, y 1, width 498, height 798. The right half starts at 501, which leaves a gap
// of 2 between the cells.
QRectF OverlayWindowManager::cellRect(double bottomLeftX, double bottomLeftY, double topRightX,
                                      double topRightY, const QRectF &screenFrame)
{
    const double w = screenFrame.width();
    const double h = screenFrame.height();
    const double left = bottomLeftX * w + 1.0;
    const double bottom = bottomLeftY * h + 1.0;
    return QRectF(screenFrame.x() + left, screenFrame.y() + bottom, (topRightX * w - 1.0) - left,
                  (topRightY * h - 1.0) - bottom);
}

void OverlayWindowManager::showZoneOverlay(const QString &label, double bottomLeftX, double bottomLeftY,
                                           double topRightX, double topRightY, const QRectF &screenFrame)
{
    const QRectF rect = cellRect(bottomLeftX, bottomLeftY, topRightX, topRightY, screenFrame);
    printLine(QStringLiteral("OverlayWindowManager contentRect: ") + formatRect(rect));
    auto view = spareOrNewWindow<OverlayView>(
        widgetSize(rect), [&](OverlayView &cell) { cell.setLabel(label); }, label);
    view->setObjectName(label);
    QWidget *window = addWindow(std::move(view), rect, baseLevel(), false);
    printLine(QStringLiteral("OverlayWindowManager frame: ") + formatRect(rect));
    m_isOverlayVisible = true;
    show(window);
}

double OverlayWindowManager::labelTextSize()
{
    using Keys = WindowSwitcherAppearanceKeys;
    const double stored = UserDefaults::standard().doubleForKey(QString::fromLatin1(Keys::textSize));
    // Zero, negative and NaN all fail the comparison and give the default; larger values are cut
    // to kMaxFontSize, so box sizes are worked out from a drawable size.
    return stored > 0 ? std::min(stored, OverlayPainting::kMaxFontSize) : Keys::defaultTextSize;
}

LabelPosition OverlayWindowManager::preferredLabelPosition()
{
    using Keys = WindowSwitcherAppearanceKeys;
    const QString raw = UserDefaults::standard()
                            .string(QString::fromLatin1(Keys::labelPosition))
                            .value_or(rawValue(Keys::defaultLabelPosition));
    // A missing setting and a text that names no position both end at the default.
    return labelPositionFromRawValue(raw).value_or(Keys::defaultLabelPosition);
}

void OverlayWindowManager::showWindowLabel(const QString &label, const std::optional<VisibleWindowInfo> &info,
                                           const QRectF &frame)
{
    const double textSize = labelTextSize();
    const LabelPosition preferred = preferredLabelPosition();
    // The chip's size and margin are points of its own drawing: pixels of the screen.
    const double scale = ScreensModel::pixelRatio(frame);
    const double margin = kLabelMargin * scale;
    const LabelPosition position = chooseLabelPosition(label, preferred, info, frame, textSize, margin, scale);
    const QRectF box = labelBox(position, frame, margin, labelBoxSize(label, info, textSize) * scale);

    auto borderView = spareOrNewWindow<WindowBorderOverlay>(
        widgetSize(frame), [](WindowBorderOverlay &view) { view.reloadSettings(); });
    QWidget *border = addWindow(std::move(borderView), frame, baseLevel(), false);
    const std::optional<QString> appName = info ? std::optional(info->appName) : std::nullopt;
    const std::optional<QString> windowTitle = info ? std::optional(info->windowTitle) : std::nullopt;
    auto chip = spareOrNewWindow<CompactLabelView>(
        widgetSize(box),
        [&](CompactLabelView &view) { view.setContent(label, appName, windowTitle); }, label, appName, windowTitle);
    QWidget *labelWindow = addWindow(std::move(chip), box, chipLevel(), true);
    m_isOverlayVisible = true;
    show(border);
    show(labelWindow);
}

LabelPosition OverlayWindowManager::chooseLabelPosition(const QString &label, LabelPosition preferred,
                                                        const std::optional<VisibleWindowInfo> &info,
                                                        const QRectF &frame, double textSize, double margin,
                                                        double scale)
{
    const QSizeF size = labelBoxSize(label, info, textSize) * scale;
    for (LabelPosition candidate : labelPositionCandidates(preferred)) {
        const QRectF box = labelBox(candidate, frame, margin, size);
        const bool overlaps = std::any_of(m_occupiedLabelRects.cbegin(), m_occupiedLabelRects.cend(),
                                          [&](const QRectF &placed) { return intersects(box, placed); });
        const bool onScreen = isRectMostlyOnScreen(box);
        if (!overlaps && onScreen) {
            m_occupiedLabelRects.append(box);
            return candidate;
        }
    }
    m_occupiedLabelRects.append(labelBox(preferred, frame, margin, size));
    return preferred;
}

// The order in which positions are tried. Each list holds all nine positions once and starts with
// the preferred one; for a corner it goes on with the two adjacent edges and ends at the opposite
// corner.
std::array<LabelPosition, 9> OverlayWindowManager::labelPositionCandidates(LabelPosition preferred)
{
    using P = LabelPosition;
    switch (preferred) {
    case P::topLeft:
        return {P::topLeft, P::top, P::leading, P::topRight, P::center, P::bottomLeft, P::trailing, P::bottom,
                P::bottomRight};
    case P::top:
        return {P::top, P::topLeft, P::topRight, P::center, P::leading, P::trailing, P::bottom, P::bottomLeft,
                P::bottomRight};
    case P::topRight:
        return {P::topRight, P::top, P::trailing, P::topLeft, P::center, P::bottomRight, P::leading, P::bottom,
                P::bottomLeft};
    case P::leading:
        return {P::leading, P::topLeft, P::bottomLeft, P::center, P::top, P::bottom, P::trailing, P::topRight,
                P::bottomRight};
    case P::center:
        return {P::center, P::top, P::bottom, P::leading, P::trailing, P::topLeft, P::topRight, P::bottomLeft,
                P::bottomRight};
    case P::trailing:
        return {P::trailing, P::topRight, P::bottomRight, P::center, P::top, P::bottom, P::leading, P::topLeft,
                P::bottomLeft};
    case P::bottomLeft:
        return {P::bottomLeft, P::bottom, P::leading, P::bottomRight, P::center, P::topLeft, P::trailing, P::top,
                P::topRight};
    case P::bottom:
        return {P::bottom, P::bottomLeft, P::bottomRight, P::center, P::leading, P::trailing, P::top, P::topLeft,
                P::topRight};
    case P::bottomRight:
        return {P::bottomRight, P::bottom, P::trailing, P::bottomLeft, P::center, P::topRight, P::leading, P::top,
                P::topLeft};
    }
    // Reached only with a value outside the nine positions handled above.
    return allLabelPositions;
}

// Whether one single screen's visible frame holds the rectangle or at least 80 percent of its
// area. Shares on different screens are not added up, so a box split evenly between two screens
// fails.
bool OverlayWindowManager::isRectMostlyOnScreen(const QRectF &rect)
{
    if (!Platform::hasCurrent())
        return false;
    const double area = rect.width() * rect.height();
    for (const ScreenInfo &screen : Platform::current().screens().screens()) {
        const QRectF visible = screen.visibleFrame;
        if (visible.contains(rect))
            return true;
        const QRectF overlap = visible.intersected(rect);
        // A box of 200 by 100 with 30 of its width beyond the edge has 17000 / 20000 = 0.85 inside
        // and passes; with 50 beyond it has 0.75 and fails. The area test keeps an empty box from
        // dividing by zero.
        if (!overlap.isEmpty() && area > 0 && (overlap.width() * overlap.height()) / area >= 0.8)
            return true;
    }
    return false;
}

// Estimates the chip's size from the text size and the longest of its texts, counted in
// characters, without measuring a font.
QSizeF OverlayWindowManager::labelBoxSize(const QString &label, const std::optional<VisibleWindowInfo> &info,
                                          double textSize)
{
    // NaN is caught first because std::clamp() would pass it through, and the height would become
    // NaN.
    const double size = std::isnan(textSize) ? 0.0 : std::clamp(textSize, 0.0, OverlayPainting::kMaxFontSize);
    int n = graphemeCount(label);
    if (info)
        n = std::max({n, graphemeCount(info->appName), graphemeCount(info->windowTitle)});
    // At text size 20, 30 characters give 20 * 0.7 * 30 * 0.5 + 60 = 270 wide and 130 high; 5
    // characters give 95, raised to the minimum of 150.
    const double width = std::max(150.0, ((size * 0.7) * n) * 0.5 + 60.0);
    const double height = size * 3.5 + 60.0;
    return QSizeF(width, height);
}

// Places a box of `size` in the frame, `margin` in from the edges its position names and centred
// on the other axis. In a frame of 1000 by 800 at the origin with margin 10, a box of 270 by 130
// goes to (10, 660) for topLeft and to (365, 335) for center.
QRectF OverlayWindowManager::labelBox(LabelPosition position, const QRectF &frame, double margin,
                                      const QSizeF &size)
{
    const double w = size.width();
    const double h = size.height();
    // In AppKit terms: QRectF's top() is the minimum y, bottom() the maximum.
    const double minX = frame.left(), midX = frame.center().x(), maxX = frame.right();
    const double minY = frame.top(), midY = frame.center().y(), maxY = frame.bottom();
    double x = midX - w / 2.0;
    double y = midY - h / 2.0;
    switch (position) {
    case LabelPosition::topLeft:
    case LabelPosition::leading:
    case LabelPosition::bottomLeft:
        x = minX + margin;
        break;
    case LabelPosition::topRight:
    case LabelPosition::trailing:
    case LabelPosition::bottomRight:
        x = maxX - w - margin;
        break;
    default:
        break;
    }
    switch (position) {
    case LabelPosition::topLeft:
    case LabelPosition::top:
    case LabelPosition::topRight:
        // y grows upwards here, so the top positions count down from the maximum y.
        y = maxY - h - margin;
        break;
    case LabelPosition::bottomLeft:
    case LabelPosition::bottom:
    case LabelPosition::bottomRight:
        y = minY + margin;
        break;
    default:
        break;
    }
    return QRectF(x, y, w, h);
}

// The pointers stay owned by the manager. After hideOverlays() the windows behind them may be
// destroyed or reused for other content.
QList<QWidget *> OverlayWindowManager::overlayWindows() const
{
    QList<QWidget *> windows;
    windows.reserve(qsizetype(m_overlayWindows.size()));
    for (const auto &window : m_overlayWindows)
        windows.append(window.get());
    return windows;
}

// Sets what has to be settled before the native window exists: clicks pass through, focus is never
// taken, and the translucency is fixed. Runs once in a window's life; a reused window keeps these
// flags.
void OverlayWindowManager::setUpNewWindow(QWidget &window, bool hasShadow)
{
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                            Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus;
    if (!hasShadow)
        flags |= Qt::NoDropShadowWindowHint;
    window.setWindowFlags(flags);
    const bool translucent = translucentWindows();
    window.setAttribute(Qt::WA_TranslucentBackground, translucent);
    // An opaque one paints every pixel itself (OverlayPainting::beginBaseLayer).
    window.setAttribute(Qt::WA_OpaquePaintEvent, !translucent);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    // An overlay does not count as an open window when Qt decides whether the last one has closed.
    window.setAttribute(Qt::WA_QuitOnClose, false);
}

void OverlayWindowManager::makeNativeOverlay(QWidget &window, int level)
{
    // After this call windowHandle() is set, which is also how addWindow() tells a spare window
    // from a new one.
    window.winId(); // the native window must exist before the desktop is told about it
    if (Platform::hasCurrent())
        Platform::current().ownWindows().prepareOverlay(window.windowHandle(), level);
}

QWidget *OverlayWindowManager::addWindow(std::unique_ptr<QWidget> window, const QRectF &rect, int level,
                                         bool hasShadow)
{
    // A new window; a spare one was set up when it was made.
    const bool isNew = !window->windowHandle();
    if (isNew)
        setUpNewWindow(*window, hasShadow);
    const QRect pixels = OverlayGeometry::windowGeometry(rect);
    OverlayGeometry::place(*window, pixels);
    if (!window->testAttribute(Qt::WA_TranslucentBackground)) {
        // Opaque: shaped to what the view shows there (the same shape again
        // for a kept window shown with the same content costs nothing).
        if (const auto *shaped = dynamic_cast<const OverlayShaped *>(window.get())) {
            QRegion region = shaped->paintedRegion();
            // An empty mask would mean no shape at all; a pixel outside the
            // window leaves none of it on screen.
            if (region.isEmpty())
                region = QRegion(-1, -1, 1, 1);
            if (window->mask() != region)
                window->setMask(region);
        }
    }
    makeNativeOverlay(*window, level);
    if (isNew) // its native window is made now, where Qt put it
        OverlayGeometry::place(*window, pixels);
    QWidget *raw = window.get();
    m_overlayWindows.push_back(std::move(window));
    return raw;
}

// Starts the preparation once; a negative m_windowsPrepared means it has not begun, and later
// calls return at once.
void OverlayWindowManager::prepareSpareWindows()
{
    if (m_windowsPrepared >= 0)
        return;
    m_windowsPrepared = 0;
    // Posted to the event loop so that the caller is not held up. m_preparing is the timer's
    // context: once it is destroyed, the pending call is dropped and does not reach a dead
    // manager.
    QTimer::singleShot(0, &m_preparing, [this] { prepareNextSpareWindows(); });
}

void OverlayWindowManager::prepareNextSpareWindows()
{
    // The cells first (the layout overlay is the likeliest first), then a
    // border and a chip at a time; eight windows take a few milliseconds,
    // then the loop's other work comes first.
    constexpr int total = kPreparedCells + 1 + 2 * kPreparedLabels;
    // Counts the windows made so far, not those still spare, so windows already taken for an
    // overlay are not made a second time. A full spare list ends the preparation too.
    const auto owed = [this] { return m_windowsPrepared < total && m_spareWindows.size() < kMaxSpareWindows; };
    for (int made = 0; made < 8 && owed(); ++made) {
        // The index alone decides the kind, so the sequence carries on unchanged in the next
        // batch: first the cells, then one legend, then border and chip by turns.
        const int i = m_windowsPrepared++;
        std::unique_ptr<QWidget> window;
        int level = baseLevel();
        bool hasShadow = false;
        if (i < kPreparedCells) {
            // Made without content; the refill step of spareOrNewWindow() supplies it when the
            // window is taken.
            window = std::make_unique<OverlayView>(QString());
        } else if (i == kPreparedCells) {
            window = std::make_unique<LayoutShortcutsLegendView>(QList<LegendRow>());
            level = legendLevel();
        } else if ((i - kPreparedCells - 1) % 2 == 0) {
            window = std::make_unique<WindowBorderOverlay>();
        } else {
            window = std::make_unique<CompactLabelView>(QString(), std::nullopt, std::nullopt);
            level = chipLevel();
            // Shadow and level match what showWindowLabel() passes for a chip; the shadow flag
            // could not be corrected on reuse.
            hasShadow = true;
        }
        setUpNewWindow(*window, hasShadow);
        // As small as can be until it is used: its area is what the spare
        // windows' budget counts.
        window->setGeometry(0, 0, 1, 1);
        makeNativeOverlay(*window, level);
        m_spareWindows.push_back(std::move(window));
    }
    // The rest is left to another turn of the event loop, so that pending input and painting are
    // handled between batches.
    if (owed())
        QTimer::singleShot(0, &m_preparing, [this] { prepareNextSpareWindows(); });
}

} // namespace tilvane
