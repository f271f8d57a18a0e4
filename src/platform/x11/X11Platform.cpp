#include "platform/x11/X11Platform.h"

namespace tilvane {

std::unique_ptr<Platform> createX11Platform(QString &error)
{
    error = QStringLiteral("the X11 backend is not built yet");
    return nullptr;
}

} // namespace tilvane
