#pragma once

#include <QObject>

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace tilvane {

// Owns what lives for the whole process: the status item and its menu.
class AppDelegate final : public QObject
{
    Q_OBJECT
public:
    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    void applicationWillTerminate();

    QMenu *statusMenu() const { return m_menu.get(); }

private:
    void buildStatusItem();

    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_statusItem;
};

} // namespace tilvane
