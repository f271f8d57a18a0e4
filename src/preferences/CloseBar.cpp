/*
 * Builds the footer's widgets and their wiring: a click closes the active window, and Escape is
 * routed through the button instead of closing the window itself.
 */
#include "preferences/CloseBar.h"

#include "appearance/CloseKeyWindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>

namespace tilvane {

QWidget *makeCloseBar(QWidget *pane)
{
    auto *bar = new QWidget(pane);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addStretch(1);
    auto *closeButton = new QPushButton(QStringLiteral("Close"), bar);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setAutoDefault(false);
    QObject::connect(closeButton, &QPushButton::clicked, pane, [] { closeKeyWindow(); });
    layout->addWidget(closeButton);

    auto *cancel = new QShortcut(QKeySequence(Qt::Key_Escape), pane);
    cancel->setContext(Qt::WindowShortcut);
    // click() does nothing on a disabled button, so disabling the button also turns Escape off.
    QObject::connect(cancel, &QShortcut::activated, closeButton, &QPushButton::click);
    return bar;
}

} // namespace tilvane
