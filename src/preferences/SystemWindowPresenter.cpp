#include "preferences/SystemWindowPresenter.h"

#include "platform/Platform.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tilvane {

void SystemWindowPresenter::present(QWidget *window)
{
    if (!window)
        return;
    // 1. Centre on the screen the window is on (or the primary one).
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    // 2. Show it.
    window->show();
    // 3. Make it key and order it front.
    window->raise();
    window->activateWindow();
    // 4. Activate the program ahead of other applications.
    if (Platform::hasCurrent())
        Platform::current().workspace().activateSelf();
}

} // namespace tilvane
