#include "preferences/CloseKeyWindow.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace tilvane {

void closeKeyWindow()
{
    if (QWidget *window = QApplication::activeWindow()) {
        window->close();
        return;
    }
    // An active window of ours that is no widget (a panel drawn directly).
    if (QWindow *window = QGuiApplication::focusWindow())
        window->close();
}

} // namespace tilvane
