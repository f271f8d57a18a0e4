#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace tilvane {

struct Notification
{
    QString name;
    const void *object = nullptr; // the sender, compared by identity only
    QVariantMap userInfo;
};

// Named notifications within the process. Observers are called synchronously,
// on the posting (main) thread, in the order they were added. An observer whose
// context object is gone is skipped and dropped.
class NotificationCenter
{
public:
    using Token = quint64;
    using Callback = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    // `object` non-null restricts the observation to posts from that sender.
    Token addObserver(const QString &name, QObject *context, Callback callback,
                      const void *object = nullptr);
    void removeObserver(Token token);
    void post(const QString &name, const void *object = nullptr, const QVariantMap &userInfo = {});
    // Number of live observations of `name` (tests and diagnostics).
    int observerCount(const QString &name) const;

private:
    struct Entry
    {
        Token token;
        QString name;
        QPointer<QObject> context;
        bool hadContext;
        const void *object;
        Callback callback;
    };
    std::vector<Entry> m_entries;
    Token m_nextToken = 1;
};

} // namespace tilvane
