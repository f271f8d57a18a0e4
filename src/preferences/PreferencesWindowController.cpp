/*
 * Builds the preferences window once, with the pane container inside, and keeps both across
 * closings. An event filter on the window lets the controller notice each close without
 * subclassing the widget. It emits its signal first and posts the notification second, both before
 * the window itself handles the event.
 */
#include "preferences/PreferencesWindowController.h"

#include "engine/MainController.h"
#include "platform/NotificationCenter.h"
#include "preferences/PreferencesContainerViewController.h"

#include <QCloseEvent>
#include <QIcon>
#include <QVBoxLayout>
#include <QWidget>

namespace tilvane {

// Bound to MainController's string, so the two names cannot drift apart.
const QString &PreferencesWindowController::preferencesWillCloseNotification =
    MainController::preferencesWillCloseNotification;

PreferencesWindowController::PreferencesWindowController(QObject *parent)
    : PreferencesWindowControlling(parent)
{
    m_window = std::make_unique<QWidget>(nullptr, Qt::Window);
    m_container = new PreferencesContainerViewController(m_window.get());
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_container);
    m_window->setWindowTitle(QStringLiteral("Preferences"));
    m_window->setWindowIcon(QIcon(QStringLiteral(":/icons/ColorLogoTransparent.png")));
    m_window->setMinimumSize(950, 705);
    m_window->resize(1050, 785);
    m_window->installEventFilter(this);
}

PreferencesWindowController::~PreferencesWindowController()
{
    // Runs before m_window is destroyed, so its last events do not reach a controller that is
    // being torn down.
    if (m_window)
        m_window->removeEventFilter(this);
}

QWidget *PreferencesWindowController::window() const
{
    return m_window.get();
}

void PreferencesWindowController::showWindow()
{
    m_window->show();
}

bool PreferencesWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window.get() && event->type() == QEvent::Close) {
        // The window is kept for the next showing: closing only hides it.
        Q_EMIT windowWillClose();
        windowWillCloseDelegate();
    }
    // The base filter returns false, so the close event still reaches the window and hides it.
    return QObject::eventFilter(watched, event);
}

void PreferencesWindowController::windowWillCloseDelegate()
{
    NotificationCenter::defaultCenter().post(preferencesWillCloseNotification, this);
}

} // namespace tilvane
