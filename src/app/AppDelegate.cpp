/*
 * Puts the application's menu in the system tray and ties the key tap to the life of the process.
 * Setting up the menu starts the updater, shows the icon and queues the onboarding, whose
 * completion calls startKeyTap; quitting leads through aboutToQuit to stopKeyTap. When no tray is
 * there, an observer at the workspace has the icon shown again once one appears. The menu commands
 * are passed on to the services, the updater, the About window or the workspace.
 */
#include "app/AppDelegate.h"

#include "appearance/SymbolIcon.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "preferences/AboutWindowController.h"
#include "preferences/ProductLinks.h"
#include "preferences/UpdaterController.h"
#include "system/PermissionsOnboarding.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

namespace tilvane {

namespace {

const QString statusIconResource = QStringLiteral(":/icons/MenuBarIcon.svg");

// The tray icon is a monochrome shape; like a template image it takes the
// colour of the current theme's text.
QIcon templateIcon(const QString &resource, const QColor &color)
{
    QIcon icon = SymbolIcon::fromResource(resource, color);
    icon.setIsMask(true);
    return icon;
}

} // namespace

AppDelegate::AppDelegate(Services services, QObject *parent)
    : AppDelegate(std::move(services), Options{}, parent)
{}

AppDelegate::AppDelegate(Services services, Options options, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_options(std::move(options))
{
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
    // A filter on the application object also sees events meant for other objects, so
    // eventFilter() has to check the receiver.
    qApp->installEventFilter(this);
}

AppDelegate::~AppDelegate()
{
    stopWaitingForTray();
    // qApp is null when the application object went before the delegate.
    if (qApp)
        qApp->removeEventFilter(this);
}

PermissionsOnboarding &AppDelegate::onboarding() const
{
    return m_options.onboarding ? *m_options.onboarding : PermissionsOnboarding::shared();
}

UpdaterController &AppDelegate::updater() const
{
    return m_options.updater ? *m_options.updater : UpdaterController::shared();
}

bool AppDelegate::systemTrayAvailable() const
{
    return m_options.systemTrayAvailable ? m_options.systemTrayAvailable()
                                         : QSystemTrayIcon::isSystemTrayAvailable();
}

void AppDelegate::applicationDidFinishLaunching()
{
    setupStatusItem();
}

void AppDelegate::setupStatusItem()
{
    // The menu marks the set-up as done. Without this check a second call would start the updater
    // again and queue the onboarding twice.
    if (m_menu)
        return;
    m_menu = std::make_unique<QMenu>();
    m_menu->setObjectName(QStringLiteral("statusMenu"));

    QAction *about = m_menu->addAction(QStringLiteral("About Tilvane..."));
    connect(about, &QAction::triggered, this, &AppDelegate::onShowAbout);

    // The updater starts with the menu that serves it.
    updater().startUpdater();
    QAction *updates = m_menu->addAction(QStringLiteral("Check for Updates..."));
    connect(updates, &QAction::triggered, this, &AppDelegate::onCheckForUpdates);

    QAction *preferences = m_menu->addAction(QStringLiteral("Preferences..."));
    preferences->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    preferences->setShortcutVisibleInContextMenu(true);
    connect(preferences, &QAction::triggered, this, &AppDelegate::onShowPreferences);

    QAction *guide = m_menu->addAction(QStringLiteral("User Guide"));
    connect(guide, &QAction::triggered, this, &AppDelegate::onShowGuide);

    m_menu->addSeparator();

    QAction *quit = m_menu->addAction(QStringLiteral("Quit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setShortcutVisibleInContextMenu(true);
    connect(quit, &QAction::triggered, this, &AppDelegate::onQuit);

    m_statusItem = std::make_unique<QSystemTrayIcon>();
    updateStatusIcon();
    m_statusItem->setToolTip(QStringLiteral("Tilvane"));
    // The tray icon does not take ownership of the menu. m_statusItem is declared after m_menu, so
    // it is destroyed first and does not outlive the menu it points to.
    m_statusItem->setContextMenu(m_menu.get());
    // A click opens the menu, as on a menu bar.
    connect(m_statusItem.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger && m_menu && !m_menu->isVisible())
                    m_menu->popup(QCursor::pos());
            });
    if (!systemTrayAvailable()) {
        printLine(QStringLiteral(
            "No system tray is available; the status menu is unavailable until one appears."));
        // Told when one starts, rather than asking again and again.
        QPointer<AppDelegate> self(this);
        // The callback holds a guarded pointer, so a call after the delegate's end does nothing.
        // The id kept here is needed to remove the observer, and 0 means that no tray is awaited.
        m_trayObserver = Platform::current().workspace().addSystemTrayObserver([self] {
            if (self)
                self->showStatusItemWhenTrayAppears();
        });
    }
    // Called even when no tray is there; showStatusItemWhenTrayAppears() repeats it when one
    // comes.
    m_statusItem->show();

    // After this run-loop turn, once the menu is in place.
    QTimer::singleShot(0, this, &AppDelegate::startPermissionsOnboarding);
}

void AppDelegate::showStatusItemWhenTrayAppears()
{
    // One report is enough: the observer is removed first, and isWaitingForTray() turns false.
    stopWaitingForTray();
    // Shown again so that the icon registers with the tray that appeared.
    if (m_statusItem) {
        m_statusItem->hide();
        m_statusItem->show();
    }
}

void AppDelegate::stopWaitingForTray()
{
    // With no current platform there is nothing to remove the observer from, and the id is just
    // dropped. Setting it to 0 lets applicationWillTerminate() and the destructor both call this
    // while the observer is removed once.
    if (m_trayObserver && Platform::hasCurrent())
        Platform::current().workspace().removeSystemTrayObserver(m_trayObserver);
    m_trayObserver = 0;
}

void AppDelegate::updateStatusIcon()
{
    // The palette can change before setupStatusItem() has made the icon.
    if (!m_statusItem)
        return;
    m_statusItem->setIcon(
        templateIcon(statusIconResource, QGuiApplication::palette().color(QPalette::WindowText)));
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: the base class returns false, so it still reaches its receiver.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        updateStatusIcon();
    return QObject::eventFilter(watched, event);
}

void AppDelegate::startPermissionsOnboarding()
{
    QPointer<AppDelegate> self(this);
    // The completion is set before start(), so it is in place however soon the permissions turn
    // out to be granted. The onboarding may be the shared one and outlive the delegate, hence the
    // guarded pointer.
    onboarding().setOnAllGranted([self] {
        if (self && self->m_services.startKeyTap)
            self->m_services.startKeyTap();
    });
    onboarding().start();
}

void AppDelegate::applicationWillTerminate()
{
    // This can be reached by a direct call and again by aboutToQuit; the flag keeps stopKeyTap
    // from running twice.
    if (m_terminated)
        return;
    m_terminated = true;
    stopWaitingForTray();
    if (m_services.stopKeyTap)
        m_services.stopKeyTap();
    if (m_statusItem)
        m_statusItem->hide();
}

void AppDelegate::onShowAbout()
{
    AboutWindowController::shared().show();
}

void AppDelegate::onShowPreferences()
{
    if (m_services.showPreferences)
        m_services.showPreferences();
}

void AppDelegate::onShowGuide()
{
    const auto url = ProductLinks::userGuide();
    if (!url) {
        printLine(QStringLiteral("The user guide address \"%1\" is not a valid web address.")
                      .arg(ProductLinks::userGuideAddress()));
        return;
    }
    Platform::current().workspace().openUrl(*url);
}

void AppDelegate::onCheckForUpdates()
{
    updater().checkForUpdates();
}

void AppDelegate::onQuit()
{
    QCoreApplication::quit();
}

} // namespace tilvane
