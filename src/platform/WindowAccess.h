#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <variant>

namespace tilvane {

// Accessibility error codes, with the values the engine prints.
namespace AXError {
constexpr int Success = 0;
constexpr int Failure = -25200;
constexpr int IllegalArgument = -25201;
constexpr int InvalidUIElement = -25202;
constexpr int CannotComplete = -25204;
constexpr int AttributeUnsupported = -25205;
constexpr int ActionUnsupported = -25206;
constexpr int NotificationUnsupported = -25207;
constexpr int APIDisabled = -25211;
constexpr int NoValue = -25212;
} // namespace AXError

// A handle on an Accessibility element: an application (pid only) or one of
// its windows (pid and a backend window id). Plain value; comparing two
// handles compares what they denote.
struct AXElement
{
    enum class Kind { Application, Window, Other };
    Kind kind = Kind::Other;
    qint64 pid = 0;
    quint64 window = 0;

    bool operator==(const AXElement &) const = default;
};

// An attribute value: nothing, an element, a point, a size, a string, a bool
// or a list of elements. Readers check the alternative they expect.
using AXValue = std::variant<std::monostate, AXElement, QPointF, QSizeF, QString, bool, QList<AXElement>>;

// Accessibility attribute and notification names the engine uses.
namespace AXName {
inline const QString FocusedWindow = QStringLiteral("AXFocusedWindow");
inline const QString Windows = QStringLiteral("AXWindows");
inline const QString Role = QStringLiteral("AXRole");
inline const QString Position = QStringLiteral("AXPosition");
inline const QString Size = QStringLiteral("AXSize");
inline const QString Minimized = QStringLiteral("AXMinimized");
inline const QString Title = QStringLiteral("AXTitle");
inline const QString Raise = QStringLiteral("AXRaise");
inline const QString WindowRole = QStringLiteral("AXWindow");
inline const QString Moved = QStringLiteral("AXMoved");
inline const QString Resized = QStringLiteral("AXResized");
inline const QString Destroyed = QStringLiteral("AXUIElementDestroyed");
} // namespace AXName

// One observer of a process's elements. Notifications arrive on the main
// thread through the callback given at creation. Destroying the observer ends
// every notification it added.
class AXObserver
{
public:
    AXObserver() = default;
    virtual ~AXObserver() = default;
    AXObserver(const AXObserver &) = delete;
    AXObserver &operator=(const AXObserver &) = delete;

    // Starts delivering `notification` for `element`; returns an AXError code.
    virtual int addNotification(const AXElement &element, const QString &notification) = 0;
    // Stops delivering it; returns an AXError code.
    virtual int removeNotification(const AXElement &element, const QString &notification) = 0;
};

// Other applications' windows, reached the way the Accessibility interface
// reaches them. Positions are in Accessibility (top-left) coordinates.
class WindowAccess
{
public:
    WindowAccess() = default;
    virtual ~WindowAccess() = default;
    WindowAccess(const WindowAccess &) = delete;
    WindowAccess &operator=(const WindowAccess &) = delete;

    // The application element of a process (never fails; reads on it may).
    virtual AXElement applicationElement(qint64 pid) = 0;
    // Reads an attribute into `value`; returns an AXError code. On failure
    // `value` is left as std::monostate.
    virtual int copyAttribute(const AXElement &element, const QString &attribute, AXValue &value) = 0;
    // Writes "AXPosition" (QPointF), "AXSize" (QSizeF) or "AXMinimized" (bool);
    // returns an AXError code.
    virtual int setAttribute(const AXElement &element, const QString &attribute, const AXValue &value) = 0;
    // Performs an action ("AXRaise"); returns an AXError code.
    virtual int performAction(const AXElement &element, const QString &action) = 0;
    // The process of an element; returns an AXError code.
    virtual int pid(const AXElement &element, qint64 &pid) = 0;

    using ObserverCallback = std::function<void(const AXElement &element, const QString &notification)>;
    // Creates an observer for a process. On failure returns nullptr and sets
    // `error` to a non-zero AXError code.
    virtual std::unique_ptr<AXObserver> createObserver(qint64 pid, ObserverCallback callback, int &error) = 0;
};

} // namespace tilvane
