/*
 * Shows an alert as a blocking message box and turns the button that closed it into
 * FirstButtonReturn plus that button's position.
 */
#include "platform/x11/X11Alerts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>

namespace tilvane {

int X11Alerts::runModal(const AlertSpec &alert)
{
    QMessageBox box;
    box.setWindowTitle(QApplication::applicationName());
    box.setText(alert.messageText);
    box.setInformativeText(alert.informativeText);
    switch (alert.style) {
    case AlertSpec::Style::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case AlertSpec::Style::Informational:
        box.setIcon(QMessageBox::Information);
        break;
    case AlertSpec::Style::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    if (!alert.iconResource.isEmpty()) {
        const QPixmap icon(alert.iconResource);
        // An image that does not load leaves the icon of the style in place.
        if (!icon.isNull())
            box.setIconPixmap(icon.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    // Guarantees at least one button, which first() and last() below rely on.
    const QStringList titles = alert.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : alert.buttons;
    QList<QPushButton *> buttons;
    for (const QString &title : titles)
        buttons << box.addButton(title, QMessageBox::AcceptRole);
    box.setDefaultButton(buttons.first());
    // Escape takes the last button ("Later", "Cancel"), as closing the box does.
    box.setEscapeButton(buttons.last());
    box.exec();
    // Of three buttons, the second returns FirstButtonReturn + 1. If the clicked button is not in
    // the list, the last one is reported, here FirstButtonReturn + 2.
    const qsizetype index = buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
    return FirstButtonReturn + int(index < 0 ? buttons.size() - 1 : index);
}

} // namespace tilvane
