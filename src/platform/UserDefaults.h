#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace tilvane {

// The user-defaults store: typed values under string keys. A value is one of
// integer, double, bool, string, data, array or dictionary. Reads follow the
// usual defaults rules: the `...ForKey` readers give 0 / false / empty for an
// absent key or one of the wrong kind, while `object()` and the `is...` checks
// tell "absent", "not a number" and "not a boolean" apart.
//
// The persistent store keeps one JSON file; every change schedules an atomic
// write (coalesced into one write per event-loop turn). A file that cannot be
// read or parsed is moved aside, never overwritten; one that is not a regular
// file or is larger than the bound (kMaxFileSize) is not read at all and left
// as it is, the changes then living in memory only. Each case is reported on
// standard output. The file is written indented, or compact where the
// indented form would be larger than the bound. A write that fails, or whose
// compact form is larger than the bound too, leaves the file as it was and
// keeps the changes for the next write: no file is written that the next
// start would refuse.
class UserDefaults
{
public:
    // An in-memory store (tests).
    UserDefaults();
    // A store persisted to `filePath`, loading what is there.
    explicit UserDefaults(const QString &filePath);
    // The same with another bound than kMaxFileSize on the file read and
    // written (tests).
    UserDefaults(const QString &filePath, qint64 maxFileSize);
    ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    // The shared store. Created on first use: persistent under
    // $TILVANE_CONFIG_DIR or the XDG config folder.
    static UserDefaults &standard();
    // Replaces the shared store (tests); returns the previous one.
    static std::unique_ptr<UserDefaults> setStandard(std::unique_ptr<UserDefaults> store);
    // The file the shared store uses when nothing replaced it.
    static QString defaultFilePath();

    bool contains(const QString &key) const;
    // The raw value; nullopt when absent. Data values come back as an object
    // {"$data": base64}; use data() to read them.
    std::optional<QJsonValue> object(const QString &key) const;

    bool isNumber(const QString &key) const;
    bool isBool(const QString &key) const;
    bool isString(const QString &key) const;

    // String value, or nullopt when absent or not a string (numbers are given
    // in decimal, as the defaults system does).
    std::optional<QString> string(const QString &key) const;
    // Number (or numeric string, or bool as 0/1); 0 otherwise.
    double doubleForKey(const QString &key) const;
    // Like doubleForKey, truncated towards zero; saturates at the 64-bit range.
    qint64 integerForKey(const QString &key) const;
    // Bool, non-zero number, or "YES"/"true"/"1"; false otherwise.
    bool boolForKey(const QString &key) const;
    std::optional<QJsonArray> array(const QString &key) const;
    std::optional<QStringList> stringArray(const QString &key) const;
    std::optional<QJsonObject> dictionary(const QString &key) const;
    std::optional<QByteArray> data(const QString &key) const;

    void set(const QString &key, const QJsonValue &value);
    void setInteger(const QString &key, qint64 value);
    void setDouble(const QString &key, double value);
    void setBool(const QString &key, bool value);
    void setString(const QString &key, const QString &value);
    void setData(const QString &key, const QByteArray &value);
    void setStringArray(const QString &key, const QStringList &value);
    void remove(const QString &key);
    QStringList keys() const;

    // Writes pending changes now. Returns false (with a line on standard
    // output) when the file cannot be written or would be larger than the
    // bound. A memory store always succeeds.
    bool synchronize();
    QString filePath() const { return m_filePath; }

    // The largest settings file that is read, and so the largest written.
    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

private:
    // A temporary file of an atomic write older than this is left from a
    // process that died while writing.
    static constexpr int kStaleTemporaryAgeSeconds = 60;

    void load();
    // Moves the unreadable file aside; when it cannot be moved, nothing is
    // written over it.
    void setAside(const QString &problem);
    // Leaves a file that is not read where it is and writes nothing over it.
    void leaveUntouched(const QString &problem);
    void removeStaleTemporaryFiles();
    void changed();
    // The file's contents: indented where that is within the bound, else
    // compact; nullopt when even the compact form is larger.
    std::optional<QByteArray> encoded() const;
    // The bound as the messages give it ("64 MB").
    QString boundText() const;

    QJsonObject m_values;
    QString m_filePath;
    qint64 m_maxFileSize = kMaxFileSize;
    bool m_persistent = true; // false: changes stay in memory
    bool m_dirty = false;
    bool m_writeScheduled = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tilvane
