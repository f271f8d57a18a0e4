#pragma once

#include "appearance/ThemeLibrary.h"
#include "appearance/ThemeStoreBase.h"

#include <QList>
#include <QUuid>

namespace tilvane {

// One family's library of saved themes, held in memory in library order and
// kept in the standard user defaults as one data value under storageKey().
// Loads only when asked (the concrete stores load once on construction);
// whoever changes the list calls save() afterwards.
template <typename Record> class BasicThemeStore : public ThemeStoreBase
{
public:
    const QList<Record> &themes() const { return m_themes; }
    // Replaces the list (themesChanged).
    void setThemes(const QList<Record> &themes)
    {
        m_themes = themes;
        emit themesChanged();
    }
    // Adds a record at the end (themesChanged).
    void append(const Record &record)
    {
        m_themes.append(record);
        emit themesChanged();
    }
    // Removes every record with this id, keeping the order of the others;
    // returns whether one went (themesChanged only then).
    bool removeTheme(const QUuid &id)
    {
        const qsizetype removed = m_themes.removeIf([&](const Record &r) { return r.id == id; });
        if (removed > 0)
            emit themesChanged();
        return removed > 0;
    }
    // The first record with this id, if any.
    std::optional<Record> theme(const QUuid &id) const
    {
        for (const Record &r : m_themes)
            if (r.id == id)
                return r;
        return std::nullopt;
    }

    // Reads the library into the list. With nothing stored (or no data
    // value) the list stays as it is, silently; a library that does not
    // decode prints the family's load failure line and keeps the list.
    void load()
    {
        const std::optional<QByteArray> data = storedData();
        if (!data)
            return;
        QString error;
        std::optional<QList<Record>> decoded = ThemeLibrary<Record>::decode(*data, &error);
        if (!decoded) {
            loadFailed(*data, error);
            return;
        }
        loadSucceeded();
        setThemes(*decoded);
    }

    // Brings the list up to date with the library: like load(), but with
    // nothing stored the list becomes empty.
    void reload()
    {
        if (!storedData()) {
            if (!m_themes.isEmpty())
                setThemes({});
            return;
        }
        load();
    }

    // Writes the whole list (an empty list as an empty array). A list that
    // does not encode prints the family's save failure line and writes
    // nothing.
    void save()
    {
        QString error;
        const std::optional<QByteArray> data = ThemeLibrary<Record>::encode(m_themes, &error);
        if (!data) {
            saveFailed(error);
            return;
        }
        store(*data);
    }

    // Renames the first record equal in every field to `theme` and saves;
    // does nothing when there is none.
    void renameTheme(const Record &theme, const QString &newName)
    {
        for (Record &r : m_themes) {
            if (r == theme) {
                r.name = newName;
                emit themesChanged();
                save();
                return;
            }
        }
    }

protected:
    using ThemeStoreBase::ThemeStoreBase;

private:
    QList<Record> m_themes;
};

} // namespace tilvane
