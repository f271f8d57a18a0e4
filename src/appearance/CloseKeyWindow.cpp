/*
 * Asks Qt for the active window at each call and keeps no pointer.
 */
#include "appearance/CloseKeyWindow.h"

#include <QApplication>
#include <QWidget>

namespace tilvane {

void closeKeyWindow()
{
    if (QWidget *window = QApplication::activeWindow())
        window->close();
}

} // namespace tilvane
