#pragma once

#include "platform/Alerts.h"
#include "platform/HotKeys.h"
#include "platform/KeyTap.h"
#include "platform/LoginItems.h"
#include "platform/Permissions.h"
#include "platform/Screens.h"
#include "platform/WindowAccess.h"
#include "platform/Workspace.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <optional>

namespace tilvane {

// The in-memory desktop behind every fake facility: screens, applications,
// their windows in front-to-back order, the keyboard, hot keys, permissions
// and scripted alert answers. Tests build a scene through the controls below
// and read back what the engine did (the `ops` log, window frames, keys that
// reached applications).
class FakeDesktop final
{
public:
    struct Window
    {
        quint64 id = 0;
        qint64 pid = 0;
        QString title;
        QRectF frame; // Accessibility coordinates
        bool minimized = false;
        int layer = 0;
        bool onScreen = true;
        QString role = QStringLiteral("AXWindow");
        QSizeF minimumSize{0, 0};    // the application refuses smaller sizes
        // Set: the application takes sizes in whole steps up from its
        // minimum size (a terminal's character cells), rounding down.
        QSizeF sizeStep{0, 0};
        QHash<QString, int> readErrors;  // attribute -> AXError returned on read
        QHash<QString, int> writeErrors; // attribute -> AXError returned on write
        std::optional<QRectF> listBounds; // set: what the window list reports instead of `frame`
    };
    struct App
    {
        qint64 pid = 0;
        QString name;
        RunningApplication::ActivationPolicy policy = RunningApplication::ActivationPolicy::Regular;
        bool terminated = false;
        std::optional<quint64> focusedWindow; // unset: its frontmost window
        bool noFocusedWindow = false;
        QHash<QString, int> readErrors; // on the application element
    };
    struct ReceivedKey
    {
        qint64 pid;
        int keyCode;
        QString characters;
        quint64 modifierFlags;
    };
    struct HotKeyRegistration
    {
        quint32 keyCode;
        quint32 modifiers;
        EventHotKeyID id;
        HotKeys::Ref ref;
    };

    FakeDesktop();

    // --- screens (AppKit coordinates) ---
    void addScreen(const QRectF &frame, const QRectF &visibleFrame, const QString &name = {});
    void clearScreens();
    QList<ScreenInfo> screens;
    int mainScreenIndex = 0; // the screen that holds the active window

    // --- applications and windows ---
    void addApp(qint64 pid, const QString &name,
                RunningApplication::ActivationPolicy policy = RunningApplication::ActivationPolicy::Regular);
    // Adds a window in front of all others; returns its id.
    quint64 addWindow(qint64 pid, const QString &title, const QRectF &axFrame, int layer = 0);
    // Destroys a window: observers get "AXUIElementDestroyed".
    void destroyWindow(quint64 id);
    // Moves or resizes a window as its user would: observers are told.
    void moveWindowExternally(quint64 id, const QRectF &axFrame);
    void setFrontmost(std::optional<qint64> pid);
    void terminateApp(qint64 pid);
    Window *window(quint64 id);
    App *app(qint64 pid);
    // Window ids front to back (all windows, minimized ones included).
    QList<quint64> stacking;
    std::map<quint64, Window> windows;
    std::map<qint64, App> apps;
    std::optional<qint64> frontmostPid;
    qint64 ownPid;
    // How many times the on-screen window list was read.
    int windowListReads = 0;

    // What the engine did, in order: "raise <id>", "activate <pid>",
    // "setPosition <id> x,y", "setSize <id> w,h", "setMinimized <id> true|false",
    // "openUrl <url>", "activateSelf", "relaunch".
    QStringList ops;
    // Accessibility reads the engine made, by attribute name (every element).
    QHash<QString, int> attributeReads;

    // --- keyboard ---
    // Presses a key: the tap (if enabled) sees it first; what passes reaches
    // the frontmost application. Returns true when the key reached it.
    bool pressKey(int keyCode, quint64 modifierFlags = 0, std::optional<QString> characters = {});
    QList<ReceivedKey> receivedKeys;
    QHash<int, QString> keyCharacters; // overrides of the QWERTY table
    bool tapAllowed = true;              // false: creating the tap fails
    bool tapRunLoopSourceFails = false;
    bool tapCreated = false;
    bool tapEnabled = false;
    int tapEnableCount = 0;
    QSet<int> tapInterest;
    KeyTap::Callback tapCallback;
    // Sends a tap-disabled notice (timeout or user input); returns whether it passed.
    bool sendTapNotice(quint32 type);

    // --- hot keys ---
    int installHandlerStatus = 0;
    int nextRegisterStatus = 0;      // consumed by one registration
    bool nextRegisterGivesNoRef = false;
    int unregisterStatus = 0;
    QHash<QPair<quint32, quint32>, int> heldCombinations; // combination -> status (taken elsewhere)
    HotKeys::Handler hotKeyHandler;
    int installHandlerCalls = 0;
    QList<HotKeyRegistration> hotKeys;
    // Presses a combination: true when a registered hot key fired.
    bool pressHotKey(quint32 keyCode, quint32 modifiers);
    // Delivers an id as if the system reported it (stale ids included).
    void deliverHotKey(EventHotKeyID id);

    // --- mouse ---
    void clickMouse();
    std::map<int, std::function<void()>> mouseMonitors;
    int nextMouseMonitor = 1;

    // --- permissions ---
    bool accessibilityTrusted = true;
    Permissions::Access inputMonitoring = Permissions::Access::Granted;
    int accessibilityPrompts = 0;
    int inputMonitoringRequests = 0;

    // --- alerts: scripted answers, first in first out; default 1000 ---
    std::deque<int> alertAnswers;
    QList<AlertSpec> alertsShown;

    // --- workspace ---
    bool relaunchSucceeds = true;
    QString relaunchError = QStringLiteral("could not start a new instance");
    QList<QUrl> openedUrls;
    // Who watches for a system tray (Workspace::addSystemTrayObserver).
    std::map<int, std::function<void()>> trayObservers;
    int nextTrayObserver = 1;
    // A system tray starts: every observer is called.
    void announceSystemTray()
    {
        const auto observers = trayObservers;
        for (const auto &[id, appeared] : observers)
            if (trayObservers.count(id))
                appeared();
    }
    std::optional<QUrl> privacySettingsUrl; // set: the link for every anchor

    // --- login items ---
    LoginItems::Status loginStatus = LoginItems::Status::NotRegistered;
    QString loginError; // non-empty: register/unregister fail with it
    // The status a successful registration leaves (e.g. RequiresApproval).
    LoginItems::Status loginStatusAfterRegister = LoginItems::Status::Enabled;
    int loginRegisterCalls = 0;
    int loginUnregisterCalls = 0;

    // --- observers (used by FakeWindowAccess) ---
    struct ObserverEntry
    {
        int observerId;
        qint64 pid;
        std::shared_ptr<WindowAccess::ObserverCallback> callback;
        QList<QPair<quint64, QString>> notifications;
    };
    std::map<int, ObserverEntry> observers;
    int nextObserverId = 1;
    int observerCreateError = 0; // non-zero: createObserver fails with it
    // Posts a notification to every observer that watches the window.
    void notify(quint64 windowId, const QString &notification);

    // Raises a window to the front of the stacking order.
    void raise(quint64 id);
    // The window an application reports as focused, if any.
    std::optional<quint64> focusedWindowOf(qint64 pid) const;

private:
    quint64 m_nextWindowId = 1;
    QObject m_context;
};

} // namespace tilvane
