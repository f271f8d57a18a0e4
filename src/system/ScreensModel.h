#pragma once

#include "platform/Screens.h"

#include <QRect>
#include <QRectF>

#include <optional>

namespace tilvane {

// The one current screen of the program, and the conversions between the
// two coordinate spaces.
//
// Accessibility coordinates (other applications' windows) have their origin
// at the top-left of the primary display with y growing downwards; AppKit
// coordinates (screen frames, our own windows' frames) have it at the
// bottom-left with y growing upwards. A conversion keeps x, width and height
// and sets y' = H - y - height, H being the height of the primary display's
// frame (0 without screens); it is its own inverse.
//
// A ScreensModel value carries no state: it is a token that stands for the
// current screen at the time it was made.
class ScreensModel final
{
public:
    // Makes the screen that the window (Accessibility coordinates) overlaps
    // most the current one; ties go to the earlier screen in the system's
    // list. False, leaving the current screen as it was, when no screen is
    // attached or none overlaps the window by a positive area.
    static bool updateCurrentScreen(const QRectF &windowRect);
    // Steps to the next screen of the system's list, wrapping around. Nothing
    // (and no change) when there is no current screen or it is no longer
    // attached.
    static std::optional<ScreensModel> next();
    // The same towards the previous screen.
    static std::optional<ScreensModel> previous();
    // The current screen as it was when it was chosen; absent until the
    // first successful choice, never cleared afterwards.
    static std::optional<ScreenInfo> currentScreen();
    // Forgets the current screen (a fresh start, used by tests).
    static void resetCurrentScreen();

    // The height of the primary display's frame; 0 without screens (or
    // without a platform).
    static double primaryScreenHeight();
    // The flip with a given primary height.
    static QRectF flipped(const QRectF &rect, double primaryHeight);
    // Accessibility -> AppKit and back, with the attached primary display.
    static QRectF axToCocoa(const QRectF &axRect);
    static QRectF cocoaToAX(const QRectF &cocoaRect);
    // An AppKit rectangle as the pixels of one of our own windows in the
    // desktop's device pixels (see DevicePixels; Qt's global coordinates
    // where the device pixel ratio is 1): the Accessibility rectangle placed
    // relative to the top-left of Qt's primary screen, its edges rounded to
    // whole pixels. Absurd values are clamped to what a window system can
    // place; a negative width or height stays negative (an empty rectangle).
    static QRect cocoaToPixels(const QRectF &cocoaRect);
    // Device pixels per point of what our own windows draw, on the screen
    // that holds an AppKit rectangle: Qt's device pixel ratio there. Sizes
    // that our windows' content takes in points (a chip, a panel, their
    // margins) are this many times as large in AppKit coordinates, which
    // count pixels.
    static double pixelRatio(const QRectF &cocoaRect);
    // The part of an AppKit rectangle that lies within kOverlayMargin of the
    // bounding box of all screens, so that a window drawn over it is never
    // larger than the desktop, whatever size a client claims. What is cut
    // off lies beyond every screen by more than the margin, where nothing of
    // an overlay's edge shows. Unchanged without screens; a rectangle
    // wholly outside gives an empty one.
    static QRectF clippedToScreens(const QRectF &cocoaRect);
    static constexpr double kOverlayMargin = 64.0;
};

} // namespace tilvane
