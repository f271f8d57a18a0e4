#pragma once

#include <QCoreApplication>

namespace tilvane::fuzz {

// The one application object the decoders may need (text codecs, locale),
// made on the first input.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "tilvane-fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

} // namespace tilvane::fuzz
