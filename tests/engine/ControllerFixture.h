#pragma once

#include "engine/LayoutsManager.h"
#include "engine/MainController.h"
#include "preferences/PreferencesManager.h"
#include "overlay/OverlayView.h"
#include "support/FakePlatformTest.h"
#include "system/GlobalEventBlocker.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

// Readable strings in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace tilvane::test {

// Points new layouts managers at a temporary layouts file while it lives;
// with no text it leaves the bundled file in place.
class LayoutsFileOverride
{
public:
    explicit LayoutsFileOverride(const QByteArray &json)
    {
        if (json.isEmpty())
            return;
        EXPECT_TRUE(m_dir.isValid());
        QFile file(m_dir.filePath(QStringLiteral("layouts.json")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(json), json.size());
        LayoutsManager::setResourcePath(file.fileName());
    }
    ~LayoutsFileOverride() { LayoutsManager::setResourcePath(QString()); }
    LayoutsFileOverride(const LayoutsFileOverride &) = delete;
    LayoutsFileOverride &operator=(const LayoutsFileOverride &) = delete;

private:
    QTemporaryDir m_dir;
};

// The engine as the application runs it, on the fake desktop: a started key
// blocker (the fake key tap), the controller, and a frontmost application
// with one window.
class ControllerFixture : public FakePlatformTest
{
protected:
    static constexpr qint64 kPid = 42;
    static constexpr QRectF kWindowFrame{100, 100, 800, 600};

    explicit ControllerFixture(const QByteArray &layoutsJson = {}) : m_layouts(layoutsJson)
    {
        windowId = desktop().addWindow(kPid, QStringLiteral("Editor"), kWindowFrame);
        desktop().setFrontmost(kPid);
    }

    // Presses a key on the keyboard and lets the engine react.
    void press(int keyCode, quint64 modifierFlags = 0, std::optional<QString> characters = {})
    {
        desktop().pressKey(keyCode, modifierFlags, std::move(characters));
        drainEvents();
    }

    // Presses a global shortcut and lets the engine react; false when no hot
    // key was registered for it.
    bool pressHotKey(quint32 keyCode, quint32 carbonMask)
    {
        const bool fired = desktop().pressHotKey(keyCode, carbonMask);
        drainEvents();
        return fired;
    }

    // The layout cells on screen, in the order drawn.
    QList<OverlayView *> cells()
    {
        QList<OverlayView *> result;
        for (QWidget *window : controller.overlayWindowManager().overlayWindows())
            if (auto *cell = qobject_cast<OverlayView *>(window))
                result << cell;
        return result;
    }

    QStringList cellLabels()
    {
        QStringList labels;
        for (OverlayView *cell : cells())
            labels << cell->label();
        return labels;
    }

    // Whether a key typed now reaches the frontmost application.
    bool keyReachesApplication(int keyCode = 0)
    {
        const bool reached = desktop().pressKey(keyCode);
        drainEvents();
        return reached;
    }

    QRectF windowFrame() { return desktop().window(windowId)->frame; }

private:
    LayoutsFileOverride m_layouts;

protected:
    std::shared_ptr<GlobalEventBlocker> blocker = [] {
        auto started = std::make_shared<GlobalEventBlocker>();
        started->start();
        return started;
    }();
    MainController controller{blocker, std::make_unique<PreferencesManager>()};
    quint64 windowId = 0;
};

} // namespace tilvane::test
