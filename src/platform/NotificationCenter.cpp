/*
 * Delivers named notifications from one vector kept in insertion order. A post purges entries
 * whose context has died, snapshots the matching tokens, then calls the observers one by one.
 * Tokens tie the snapshot to the list, since positions may shift during a callback.
 */
#include "platform/NotificationCenter.h"

#include <algorithm>

namespace tilvane {

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(const QString &name, QObject *context,
                                                          Callback callback, const void *object)
{
    const Token token = m_nextToken++;
    // A null QPointer looks the same whether no context was given or it was destroyed, so
    // hadContext records which.
    m_entries.push_back({token, name, context, context != nullptr, object, std::move(callback)});
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    std::erase_if(m_entries, [token](const Entry &e) { return e.token == token; });
}

void NotificationCenter::post(const QString &name, const void *object, const QVariantMap &userInfo)
{
    std::erase_if(m_entries, [](const Entry &e) { return e.hadContext && e.context.isNull(); });
    // Observers may add or remove observations while being called: work on
    // the tokens present now and look each one up before calling it.
    std::vector<Token> tokens;
    // An observer added during this post is not in the snapshot and first hears the next one.
    for (const Entry &e : m_entries)
        if (e.name == name && (e.object == nullptr || e.object == object))
            tokens.push_back(e.token);
    const Notification note{name, object, userInfo};
    for (Token token : tokens) {
        auto it = std::find_if(m_entries.begin(), m_entries.end(),
                               [token](const Entry &e) { return e.token == token; });
        // An earlier callback may have removed this observer or destroyed its context.
        if (it == m_entries.end() || (it->hadContext && it->context.isNull()))
            continue;
        Callback callback = it->callback; // the entry may go away during the call
        callback(note);
    }
}

int NotificationCenter::observerCount(const QString &name) const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) {
        // Dead entries stay in the list until the next post, so they are left out here.
        return e.name == name && !(e.hadContext && e.context.isNull());
    }));
}

} // namespace tilvane
