#pragma once

#include "platform/Platform.h"

#include <QString>

#include <memory>

namespace tilvane {

// The X11 desktop (xcb + EWMH). Returns nullptr with `error` set when there
// is no X connection or a needed extension is missing.
std::unique_ptr<Platform> createX11Platform(QString &error);

} // namespace tilvane
