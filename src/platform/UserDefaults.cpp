#include "platform/UserDefaults.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <cmath>
#include <limits>

namespace tilvane {

namespace {

const QString kDataKey = QStringLiteral("$data");

std::unique_ptr<UserDefaults> &sharedStore()
{
    static std::unique_ptr<UserDefaults> store;
    return store;
}

bool isDataValue(const QJsonValue &v)
{
    return v.isObject() && v.toObject().size() == 1 && v.toObject().contains(kDataKey);
}

std::optional<double> numberOf(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    if (v.isBool())
        return v.toBool() ? 1.0 : 0.0;
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    return std::nullopt;
}

} // namespace

UserDefaults::UserDefaults() = default;

UserDefaults::UserDefaults(const QString &filePath) : m_filePath(filePath)
{
    load();
}

UserDefaults::~UserDefaults()
{
    *m_alive = false;
    if (m_dirty)
        synchronize();
}

QString UserDefaults::defaultFilePath()
{
    QString dir = qEnvironmentVariable("TILVANE_CONFIG_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.config/tilvane");
    return QDir(dir).filePath(QStringLiteral("settings.json"));
}

UserDefaults &UserDefaults::standard()
{
    auto &store = sharedStore();
    if (!store)
        store = std::make_unique<UserDefaults>(defaultFilePath());
    return *store;
}

std::unique_ptr<UserDefaults> UserDefaults::setStandard(std::unique_ptr<UserDefaults> store)
{
    auto previous = std::move(sharedStore());
    sharedStore() = std::move(store);
    return previous;
}

void UserDefaults::load()
{
    QFile file(m_filePath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        printLine(QStringLiteral("Could not read settings file %1: %2; starting with defaults.")
                      .arg(m_filePath, file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        m_values = doc.object();
        return;
    }
    // Keep the unreadable file for the user; start afresh beside it.
    const QString aside = m_filePath + QStringLiteral(".corrupt-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddThhmmss"));
    const bool moved = QFile::rename(m_filePath, aside);
    printLine(QStringLiteral("Settings file %1 is not valid (%2); %3")
                  .arg(m_filePath,
                       error.error == QJsonParseError::NoError ? QStringLiteral("not a JSON object")
                                                               : error.errorString(),
                       moved ? QStringLiteral("moved it to %1 and starting with defaults.").arg(aside)
                             : QStringLiteral("could not move it aside; changes will not be saved.")));
    if (!moved)
        m_filePath.clear(); // never overwrite what we could not read
}

void UserDefaults::changed()
{
    if (m_filePath.isEmpty())
        return;
    m_dirty = true;
    if (m_writeScheduled || !QCoreApplication::instance())
        return;
    m_writeScheduled = true;
    std::weak_ptr<bool> alive = m_alive;
    QTimer::singleShot(0, QCoreApplication::instance(), [this, alive] {
        if (alive.expired() || !*alive.lock())
            return;
        m_writeScheduled = false;
        if (m_dirty)
            synchronize();
    });
}

bool UserDefaults::synchronize()
{
    if (m_filePath.isEmpty() || !m_dirty)
        return true;
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        printLine(QStringLiteral("Could not write settings file %1: %2")
                      .arg(m_filePath, file.errorString()));
        return false;
    }
    file.write(QJsonDocument(m_values).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        printLine(QStringLiteral("Could not write settings file %1: %2")
                      .arg(m_filePath, file.errorString()));
        return false;
    }
    m_dirty = false;
    return true;
}

bool UserDefaults::contains(const QString &key) const
{
    return m_values.contains(key);
}

std::optional<QJsonValue> UserDefaults::object(const QString &key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return it.value();
}

bool UserDefaults::isNumber(const QString &key) const
{
    const auto v = object(key);
    return v && v->isDouble();
}

bool UserDefaults::isBool(const QString &key) const
{
    const auto v = object(key);
    return v && v->isBool();
}

bool UserDefaults::isString(const QString &key) const
{
    const auto v = object(key);
    return v && v->isString();
}

std::optional<QString> UserDefaults::string(const QString &key) const
{
    const auto v = object(key);
    if (!v)
        return std::nullopt;
    if (v->isString())
        return v->toString();
    if (v->isDouble()) {
        const double d = v->toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    return std::nullopt;
}

double UserDefaults::doubleForKey(const QString &key) const
{
    const auto v = object(key);
    if (!v)
        return 0.0;
    return numberOf(*v).value_or(0.0);
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    const double d = doubleForKey(key);
    if (std::isnan(d))
        return 0;
    if (d >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (d <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return qint64(d);
}

bool UserDefaults::boolForKey(const QString &key) const
{
    const auto v = object(key);
    if (!v)
        return false;
    if (v->isBool())
        return v->toBool();
    if (v->isDouble())
        return v->toDouble() != 0.0;
    if (v->isString()) {
        const QString s = v->toString().trimmed().toLower();
        return s == QLatin1String("yes") || s == QLatin1String("true") ||
               (numberOf(*v).value_or(0.0) != 0.0);
    }
    return false;
}

std::optional<QJsonArray> UserDefaults::array(const QString &key) const
{
    const auto v = object(key);
    if (!v || !v->isArray())
        return std::nullopt;
    return v->toArray();
}

std::optional<QStringList> UserDefaults::stringArray(const QString &key) const
{
    const auto a = array(key);
    if (!a)
        return std::nullopt;
    QStringList out;
    for (const QJsonValue &item : *a) {
        if (!item.isString())
            return std::nullopt;
        out << item.toString();
    }
    return out;
}

std::optional<QJsonObject> UserDefaults::dictionary(const QString &key) const
{
    const auto v = object(key);
    if (!v || !v->isObject() || isDataValue(*v))
        return std::nullopt;
    return v->toObject();
}

std::optional<QByteArray> UserDefaults::data(const QString &key) const
{
    const auto v = object(key);
    if (!v || !isDataValue(*v))
        return std::nullopt;
    return QByteArray::fromBase64(v->toObject().value(kDataKey).toString().toLatin1());
}

void UserDefaults::set(const QString &key, const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull()) {
        remove(key);
        return;
    }
    m_values.insert(key, value);
    changed();
}

void UserDefaults::setInteger(const QString &key, qint64 value)
{
    set(key, QJsonValue(value));
}

void UserDefaults::setDouble(const QString &key, double value)
{
    set(key, QJsonValue(value));
}

void UserDefaults::setBool(const QString &key, bool value)
{
    set(key, QJsonValue(value));
}

void UserDefaults::setString(const QString &key, const QString &value)
{
    set(key, QJsonValue(value));
}

void UserDefaults::setData(const QString &key, const QByteArray &value)
{
    set(key, QJsonObject{{kDataKey, QString::fromLatin1(value.toBase64())}});
}

void UserDefaults::setStringArray(const QString &key, const QStringList &value)
{
    set(key, QJsonArray::fromStringList(value));
}

void UserDefaults::remove(const QString &key)
{
    if (!m_values.contains(key))
        return;
    m_values.remove(key);
    changed();
}

QStringList UserDefaults::keys() const
{
    return m_values.keys();
}

} // namespace tilvane
