#pragma once

#include "settings/AppearanceSettings.h"
#include "settings/FocusSwitcherDisplayMode.h"
#include "settings/LabelPosition.h"

#include <QList>
#include <QString>

#include <initializer_list>
#include <variant>

namespace tilvane {

// The settings a pane's theme record keeps: each setting's key, its default
// and the record's field, in the record's field order. Saving reads them,
// applying a theme and resetting write them, one key at a time and in that
// order.
template <typename Record>
class ThemedSettings final
{
public:
    struct Text
    {
        const char *key;
        const char *defaultValue;
        QString Record::*field;
    };
    struct Number
    {
        const char *key;
        double defaultValue;
        double Record::*field;
    };
    struct Integer
    {
        const char *key;
        qint64 defaultValue;
        qint64 Record::*field;
    };
    struct Flag
    {
        const char *key;
        bool defaultValue;
        bool Record::*field;
    };
    // A raw value kept unchecked in the record: applied only when it names a case.
    struct Position
    {
        const char *key;
        LabelPosition defaultValue;
        QString Record::*field;
    };
    struct DisplayMode
    {
        const char *key;
        FocusSwitcherDisplayMode defaultValue;
        QString Record::*field;
    };
    using Setting = std::variant<Text, Number, Integer, Flag, Position, DisplayMode>;

    ThemedSettings(std::initializer_list<Setting> settings) : m_settings(settings) {}

    // Sets every field of `record` to its setting as it reads now.
    void read(Record &record) const
    {
        for (const Setting &setting : m_settings)
            std::visit([&](const auto &s) { readInto(s, record); }, setting);
    }

    // Writes the record's values; a label position or display mode that names
    // no case is skipped.
    void apply(const Record &record) const
    {
        for (const Setting &setting : m_settings)
            std::visit([&](const auto &s) { write(s, record); }, setting);
    }

    // Writes every default.
    void reset() const
    {
        for (const Setting &setting : m_settings)
            std::visit([](const auto &s) { writeDefault(s); }, setting);
    }

private:
    static QString key(const char *k) { return QString::fromLatin1(k); }

    static void readInto(const Text &s, Record &r)
    {
        r.*s.field = AppearanceSettings::text(key(s.key), key(s.defaultValue));
    }
    static void readInto(const Number &s, Record &r)
    {
        r.*s.field = AppearanceSettings::number(key(s.key), s.defaultValue);
    }
    static void readInto(const Integer &s, Record &r)
    {
        r.*s.field = AppearanceSettings::integer(key(s.key), s.defaultValue);
    }
    static void readInto(const Flag &s, Record &r)
    {
        r.*s.field = AppearanceSettings::flag(key(s.key), s.defaultValue);
    }
    static void readInto(const Position &s, Record &r)
    {
        r.*s.field = rawValue(AppearanceSettings::labelPosition(key(s.key), s.defaultValue));
    }
    static void readInto(const DisplayMode &s, Record &r)
    {
        r.*s.field = rawValue(AppearanceSettings::displayMode(key(s.key), s.defaultValue));
    }

    static void write(const Text &s, const Record &r) { AppearanceSettings::setText(key(s.key), r.*s.field); }
    static void write(const Number &s, const Record &r) { AppearanceSettings::setNumber(key(s.key), r.*s.field); }
    static void write(const Integer &s, const Record &r) { AppearanceSettings::setInteger(key(s.key), r.*s.field); }
    static void write(const Flag &s, const Record &r) { AppearanceSettings::setFlag(key(s.key), r.*s.field); }
    static void write(const Position &s, const Record &r)
    {
        if (const auto position = labelPositionFromRawValue(r.*s.field))
            AppearanceSettings::setText(key(s.key), rawValue(*position));
    }
    static void write(const DisplayMode &s, const Record &r)
    {
        if (const auto mode = focusSwitcherDisplayModeFromRawValue(r.*s.field))
            AppearanceSettings::setText(key(s.key), rawValue(*mode));
    }

    static void writeDefault(const Text &s) { AppearanceSettings::setText(key(s.key), key(s.defaultValue)); }
    static void writeDefault(const Number &s) { AppearanceSettings::setNumber(key(s.key), s.defaultValue); }
    static void writeDefault(const Integer &s) { AppearanceSettings::setInteger(key(s.key), s.defaultValue); }
    static void writeDefault(const Flag &s) { AppearanceSettings::setFlag(key(s.key), s.defaultValue); }
    static void writeDefault(const Position &s) { AppearanceSettings::setText(key(s.key), rawValue(s.defaultValue)); }
    static void writeDefault(const DisplayMode &s) { AppearanceSettings::setText(key(s.key), rawValue(s.defaultValue)); }

    QList<Setting> m_settings;
};

} // namespace tilvane
