#include "appearance/ThemeStoreBase.h"

#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QLoggingCategory>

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

void ThemeStoreBase::store(const QByteArray &data)
{
    UserDefaults &defaults = UserDefaults::standard();
    if (m_unreadableData) {
        if (defaults.data(m_storageKey) == m_unreadableData) {
            defaults.setData(unreadableCopyKey(), *m_unreadableData);
            qCWarning(lcAppearance).noquote() << "The unreadable library under" << m_storageKey
                                               << "was kept under" << unreadableCopyKey();
        }
        m_unreadableData.reset();
    }
    defaults.setData(m_storageKey, data);
}

void ThemeStoreBase::saveFailed(const QString &description)
{
    printLine(m_saveFailureMessage + description);
}

} // namespace tilvane
