#include "system/ScreensModel.h"

#include "platform/DevicePixels.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "system/GeometryText.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace tilvane {

namespace {

// A copy taken when the screen was chosen, so its frame can lag behind the display until the next
// choice or step.
std::optional<ScreenInfo> g_currentScreen;

// Whether two entries denote the same display: by name when both have one
// (the frames of a display change when it is rearranged), else by frame.
bool sameScreen(const ScreenInfo &a, const ScreenInfo &b)
{
    if (!a.name.isEmpty() && !b.name.isEmpty())
        return a.name == b.name;
    return a.frame == b.frame;
}

double area(const QRectF &r)
{
    return r.isEmpty() ? 0.0 : r.width() * r.height();
}

std::optional<ScreensModel> step(int direction)
{
    if (!g_currentScreen)
        return std::nullopt;
    const QList<ScreenInfo> screens = Platform::current().screens().screens();
    const auto it = std::find_if(screens.begin(), screens.end(),
                                 [](const ScreenInfo &s) { return sameScreen(s, *g_currentScreen); });
    if (it == screens.end())
        return std::nullopt;
    // Adding n keeps the left operand of % from going negative: with three screens, stepping back
    // from 0 gives (0 - 1 + 3) % 3 = 2. A single screen steps to itself.
    const qsizetype n = screens.size();
    const qsizetype i = it - screens.begin();
    g_currentScreen = screens.at((i + direction + n) % n);
    return ScreensModel();
}

// Rounds a coordinate to a whole pixel within what a window system can
// place: X11 keeps window coordinates and sizes in 16 bits.
int toPixel(double value)
{
    constexpr double limit = 30000.0;
    // NaN passes through std::clamp unchanged and has no defined rounding, so it is caught first.
    if (std::isnan(value))
        return 0;
    return int(std::lround(std::clamp(value, -limit, limit)));
}

} // namespace

bool ScreensModel::updateCurrentScreen(const QRectF &windowRect)
{
    printLine(QStringLiteral("windowRect: ") + GeometryText::rect(windowRect));
    const QList<ScreenInfo> screens = Platform::current().screens().screens();
    if (screens.isEmpty())
        return false;
    // Screen frames count y upwards, so the window is flipped before comparing: at y 100 with
    // height 200 and a primary height of 1000 it lands at y 700.
    const QRectF normalized = flipped(windowRect, screens.first().frame.height()).normalized();
    std::optional<ScreenInfo> best;
    double bestArea = 0;
    for (const ScreenInfo &screen : screens) {
        printLine(QStringLiteral("normalizedWindowRect: ") + GeometryText::rect(normalized));
        printLine(QStringLiteral("screenFrame (global): ") + GeometryText::rect(screen.frame));
        const QRectF intersection = normalized.intersected(screen.frame.normalized());
        printLine(QStringLiteral("intersection: ") + GeometryText::rect(intersection));
        const double a = area(intersection);
        if (bestArea < a) {
            best = screen;
            bestArea = a;
        }
    }
    if (!best)
        return false;
    printLine(QStringLiteral("intersection!"));
    g_currentScreen = best;
    return true;
}

std::optional<ScreensModel> ScreensModel::next()
{
    return step(+1);
}

std::optional<ScreensModel> ScreensModel::previous()
{
    return step(-1);
}

std::optional<ScreenInfo> ScreensModel::currentScreen()
{
    return g_currentScreen;
}

void ScreensModel::resetCurrentScreen()
{
    g_currentScreen.reset();
}

double ScreensModel::primaryScreenHeight()
{
    if (!Platform::hasCurrent())
        return 0.0;
    const QList<ScreenInfo> screens = Platform::current().screens().screens();
    return screens.isEmpty() ? 0.0 : screens.first().frame.height();
}

QRectF ScreensModel::flipped(const QRectF &rect, double primaryHeight)
{
    return QRectF(rect.x(), primaryHeight - rect.y() - rect.height(), rect.width(), rect.height());
}

QRectF ScreensModel::axToCocoa(const QRectF &axRect)
{
    return flipped(axRect, primaryScreenHeight());
}

QRectF ScreensModel::cocoaToAX(const QRectF &cocoaRect)
{
    return flipped(cocoaRect, primaryScreenHeight());
}

QRect ScreensModel::cocoaToPixels(const QRectF &cocoaRect)
{
    QRectF r = cocoaToAX(cocoaRect);
    // Accessibility space starts at the primary display's top-left, which
    // need not be the origin of the window system's own space.
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        r.translate(primary->geometry().topLeft());
    const int left = toPixel(r.left());
    const int top = toPixel(r.top());
    return QRect(left, top, toPixel(r.right()) - left, toPixel(r.bottom()) - top);
}

double ScreensModel::pixelRatio(const QRectF &cocoaRect)
{
    return DevicePixels::ratioFor(cocoaToPixels(cocoaRect));
}

QRectF ScreensModel::clippedToScreens(const QRectF &cocoaRect)
{
    if (!Platform::hasCurrent())
        return cocoaRect;
    QRectF bounds;
    for (const ScreenInfo &screen : Platform::current().screens().screens())
        bounds = bounds.united(screen.frame);
    if (bounds.isEmpty())
        return cocoaRect;
    bounds.adjust(-kOverlayMargin, -kOverlayMargin, kOverlayMargin, kOverlayMargin);
    // std::max and std::min keep a NaN, which the conversion to pixels handles.
    const double left = std::max(cocoaRect.left(), bounds.left());
    const double top = std::max(cocoaRect.top(), bounds.top());
    const double right = std::min(cocoaRect.right(), bounds.right());
    const double bottom = std::min(cocoaRect.bottom(), bounds.bottom());
    // The 0.0 comes first so that a NaN difference also ends as 0. With bounds from -64 to 1984, a
    // span from 3000 to 3100 gives 1984 - 3000 = -1016, stored as 0.
    return QRectF(left, top, std::max(0.0, right - left), std::max(0.0, bottom - top));
}

} // namespace tilvane
