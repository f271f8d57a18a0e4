/*
 * Moves one library's bytes between a store and the user defaults, and guards bytes that failed to
 * decode. A failed load remembers them and a successful one forgets them; store() uses that memory
 * to decide whether the present value must be copied aside before it is overwritten.
 */
#include "appearance/ThemeStoreBase.h"

#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QLoggingCategory>

#include <algorithm>

namespace tilvane {

namespace {
Q_LOGGING_CATEGORY(lcAppearance, "tilvane.appearance")
}

ThemeStoreBase::ThemeStoreBase(const QString &storageKey, const QString &loadFailureMessage,
                               const QString &saveFailureMessage, QObject *parent)
    : QObject(parent), m_storageKey(storageKey), m_loadFailureMessage(loadFailureMessage),
      m_saveFailureMessage(saveFailureMessage)
{
}

std::optional<QByteArray> ThemeStoreBase::storedData() const
{
    return UserDefaults::standard().data(m_storageKey);
}

void ThemeStoreBase::loadFailed(const QByteArray &data, const QString &description)
{
    m_unreadableData = data;
    printLine(m_loadFailureMessage + description);
}

QStringList ThemeStoreBase::unreadableCopyKeys() const
{
    const QString prefix = m_storageKey + QStringLiteral(".unreadable-");
    QStringList keys;
    for (const QString &key : UserDefaults::standard().keys())
        if (key.startsWith(prefix))
            keys << key;
    keys.sort(); // the times sort as text
    return keys;
}

void ThemeStoreBase::store(const QByteArray &data)
{
    UserDefaults &defaults = UserDefaults::standard();
    if (m_unreadableData) {
        // If the stored value has changed since the failed load, the remembered bytes are not what
        // this write replaces, so no copy is made.
        if (defaults.data(m_storageKey) == m_unreadableData) {
            const QStringList kept = unreadableCopyKeys();
            // Copies are compared by content, so the same unreadable bytes failing again in a
            // later load do not pile up under new keys.
            const bool alreadyKept = std::any_of(kept.cbegin(), kept.cend(), [&](const QString &key) {
                return defaults.data(key) == m_unreadableData;
            });
            if (!alreadyKept) {
                const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddThhmmss.zzz"));
                QString key = m_storageKey + QStringLiteral(".unreadable-") + stamp;
                // A key already taken within the same millisecond leads to the suffix "-2", then
                // "-3", so an earlier copy is not overwritten.
                for (int n = 2; defaults.contains(key); ++n)
                    key = m_storageKey + QStringLiteral(".unreadable-%1-%2").arg(stamp).arg(n);
                defaults.setData(key, *m_unreadableData);
                qCWarning(lcAppearance).noquote()
                    << "The unreadable library under" << m_storageKey << "was kept under" << key;
            }
        }
        // Forgotten once dealt with, so the next save writes directly.
        m_unreadableData.reset();
    }
    defaults.setData(m_storageKey, data);
}

void ThemeStoreBase::saveFailed(const QString &description)
{
    printLine(m_saveFailureMessage + description);
}

} // namespace tilvane
