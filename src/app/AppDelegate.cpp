#include "app/AppDelegate.h"

#include "platform/Log.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace tilvane {

AppDelegate::AppDelegate(QObject *parent) : QObject(parent) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    buildStatusItem();
}

void AppDelegate::buildStatusItem()
{
    m_menu = std::make_unique<QMenu>();
    QAction *quit = m_menu->addAction(QStringLiteral("Quit"));
    quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    connect(quit, &QAction::triggered, qApp, &QApplication::quit);

    m_statusItem = std::make_unique<QSystemTrayIcon>();
    m_statusItem->setIcon(QIcon(QStringLiteral(":/icons/MenuBarIcon.svg")));
    m_statusItem->setToolTip(QStringLiteral("Tilvane"));
    m_statusItem->setContextMenu(m_menu.get());
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        printLine(QStringLiteral("No system tray is available; the status menu is unavailable until one appears."));
    m_statusItem->show();
}

void AppDelegate::applicationWillTerminate() {}

} // namespace tilvane
