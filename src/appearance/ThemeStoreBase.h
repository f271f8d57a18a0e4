#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace tilvane {

// What the three theme stores share that needs no record type: the
// library's key, the two failure messages, the change signal and the
// protection of a library that could not be read.
class ThemeStoreBase : public QObject
{
    Q_OBJECT

public:
    // The user-defaults key of the library.
    QString storageKey() const { return m_storageKey; }
    // The keys under which libraries that could not be read are kept before
    // a save replaces them: one per library, "<storageKey>.unreadable-<UTC
    // time>", oldest first.
    QStringList unreadableCopyKeys() const;

signals:
    // The list changed (loaded, appended to, removed from, renamed).
    void themesChanged();

protected:
    ThemeStoreBase(const QString &storageKey, const QString &loadFailureMessage,
                   const QString &saveFailureMessage, QObject *parent);

    // The stored library, or nullopt when the key is absent or not a data value.
    std::optional<QByteArray> storedData() const;
    // Prints the load failure and remembers the data that failed.
    void loadFailed(const QByteArray &data, const QString &description);
    void loadSucceeded() { m_unreadableData.reset(); }
    // Writes the library, first keeping a copy of a stored library that
    // could not be read, so that no save silently destroys it.
    void store(const QByteArray &data);
    void saveFailed(const QString &description);

private:
    QString m_storageKey;
    QString m_loadFailureMessage;
    QString m_saveFailureMessage;
    std::optional<QByteArray> m_unreadableData;
};

} // namespace tilvane
