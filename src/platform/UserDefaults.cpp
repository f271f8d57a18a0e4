#include "platform/UserDefaults.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>

#include <cerrno>
#include <cmath>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tilvane {

namespace {

Q_LOGGING_CATEGORY(lcPlatform, "tilvane.platform")

const QString kDataKey = QStringLiteral("$data");
// What a temporary copy of a settings file being written adds to its name.
const QString kTemporaryInfix = QStringLiteral(".tilvane-write-");

std::unique_ptr<UserDefaults> &sharedStore()
{
    static std::unique_ptr<UserDefaults> store;
    return store;
}

// Bytes have no JSON type, so they are stored as an object whose single key is $data: the bytes
// "AB" become {"$data": "QUI="}. A second key makes it an ordinary dictionary.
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

// Reads up to `limit` bytes of `fd` into `out`; 0, or the errno of a failed read.
int readAtMost(int fd, qint64 limit, QByteArray &out)
{
    char buffer[65536];
    while (out.size() < limit) {
        // The request is capped by what remains of the limit, so out cannot grow past it. With a
        // limit of 65537 and full reads, the second read asks for one byte.
        const ssize_t n = ::read(fd, buffer, size_t(std::min<qint64>(sizeof buffer, limit - out.size())));
        // A signal that interrupts the call before any data moved is not a failure; the read is
        // simply repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        out.append(buffer, qsizetype(n));
    }
    return 0;
}

// Writes all of `bytes` to `fd`; 0, or the errno of a failed write.
int writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write may accept fewer bytes than asked, so each round continues from the first
        // unwritten byte.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        done += n;
    }
    return 0;
}

// What the indented form of `value`, nested `depth` deep, adds to its
// compact form: a line break after an opening bracket; each element on a
// line of its own, indented one step (four spaces) further than its
// container, a member with a space after its colon; the closing bracket
// indented as far as the container.
qint64 indentation(const QJsonValue &value, qint64 depth)
{
    const qint64 container = 1 + 4 * depth;
    const qint64 line = 4 * (depth + 1) + 1;
    qint64 added = 0;
    if (value.isArray()) {
        added = container;
        for (const QJsonValue &item : value.toArray())
            added += line + indentation(item, depth + 1);
    } else if (value.isObject()) {
        added = container;
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            added += line + 1 + indentation(it.value(), depth + 1);
    }
    return added;
}

} // namespace

UserDefaults::UserDefaults() = default;

UserDefaults::UserDefaults(const QString &filePath) : UserDefaults(filePath, kMaxFileSize) {}

UserDefaults::UserDefaults(const QString &filePath, qint64 maxFileSize)
    : m_filePath(filePath), m_maxFileSize(maxFileSize)
{
    load();
}

QString UserDefaults::boundText() const
{
    constexpr qint64 kilobyte = 1024;
    constexpr qint64 megabyte = kilobyte * kilobyte;
    if (m_maxFileSize % megabyte == 0)
        return QStringLiteral("%1 MB").arg(m_maxFileSize / megabyte);
    if (m_maxFileSize % kilobyte == 0)
        return QStringLiteral("%1 KB").arg(m_maxFileSize / kilobyte);
    return QStringLiteral("%1 bytes").arg(m_maxFileSize);
}

UserDefaults::~UserDefaults()
{
    *m_alive = false;
    // Catches changes whose timer has not fired yet, or for which none was started because no
    // application object existed.
    if (m_dirty)
        synchronize();
}

QString UserDefaults::defaultFilePath()
{
    // A variable set to an empty string counts as unset. AppConfigLocation depends on the
    // organization and application names, so these must be set before the shared store is first
    // used.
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
    // Also applies after setStandard(nullptr): the next call builds a fresh store from the default
    // file.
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
    removeStaleTemporaryFiles();
    // Opened without blocking, so that a FIFO cannot hold the start-up; what
    // it is decides whether it is read at all.
    const int fd = ::open(QFile::encodeName(m_filePath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT)
            setAside(QStringLiteral("Could not read settings file %1 (%2)").arg(m_filePath, qt_error_string(errno)));
        return;
    }
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        leaveUntouched(QStringLiteral("Settings file %1 is not a regular file").arg(m_filePath));
        return;
    }
    const QString tooLarge = QStringLiteral("Settings file %1 is larger than %2").arg(m_filePath, boundText());
    if (status.st_size > m_maxFileSize) {
        ::close(fd);
        leaveUntouched(tooLarge);
        return;
    }
    // Read to one byte past the bound, should the file grow meanwhile.
    QByteArray bytes;
    const int readError = readAtMost(fd, m_maxFileSize + 1, bytes);
    ::close(fd);
    if (readError != 0) {
        setAside(QStringLiteral("Could not read settings file %1 (%2)").arg(m_filePath, qt_error_string(readError)));
        return;
    }
    if (bytes.size() > m_maxFileSize) {
        leaveUntouched(tooLarge);
        return;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        m_values = doc.object();
        return;
    }
    setAside(QStringLiteral("Settings file %1 is not valid (%2)")
                 .arg(m_filePath, error.error == QJsonParseError::NoError ? QStringLiteral("not a JSON object")
                                                                          : error.errorString()));
}

void UserDefaults::setAside(const QString &problem)
{
    // Keep what could not be read for the user; start afresh beside it.
    const QString aside = m_filePath + QStringLiteral(".corrupt-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddThhmmss"));
    // QFile::rename does not replace an existing file, so an earlier copy with the same timestamp
    // survives and the store falls back to memory. After a successful move m_persistent stays
    // true, and the next change writes a new file at the old path.
    if (QFile::rename(m_filePath, aside)) {
        printLine(QStringLiteral("%1; moved it to %2 and starting with defaults.").arg(problem, aside));
        return;
    }
    m_persistent = false; // never write over what was not read
    printLine(QStringLiteral("%1; could not move it aside, so starting with defaults and keeping changes in "
                             "memory only.")
                  .arg(problem));
}

void UserDefaults::leaveUntouched(const QString &problem)
{
    m_persistent = false;
    printLine(QStringLiteral("%1; not reading it, starting with defaults and keeping changes in memory only.")
                  .arg(problem));
}

void UserDefaults::removeStaleTemporaryFiles()
{
    // A process killed while writing leaves its temporary copy behind; a
    // fresh one may belong to a write in progress elsewhere.
    const QFileInfo target(m_filePath);
    const QDateTime staleBefore = QDateTime::currentDateTimeUtc().addSecs(-kStaleTemporaryAgeSeconds);
    // The six question marks match the characters QTemporaryFile puts in place of XXXXXX in
    // synchronize(); the two patterns must change together.
    const QFileInfoList entries = target.absoluteDir().entryInfoList(
        {target.fileName() + kTemporaryInfix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        // Both conditions protect others: a recent copy may still be in use, and one owned by
        // another user is not ours to delete.
        if (entry.lastModified().toUTC() > staleBefore || entry.ownerId() != ::geteuid())
            continue;
        if (QFile::remove(entry.absoluteFilePath()))
            qCInfo(lcPlatform).noquote() << "Removed the stale temporary settings file" << entry.absoluteFilePath();
    }
}

void UserDefaults::changed()
{
    if (m_filePath.isEmpty() || !m_persistent)
        return;
    m_dirty = true;
    // One queued write covers later changes in the same turn, since it saves all of m_values when
    // it runs. Without an application object there is no event loop, and the change waits for
    // synchronize() or the destructor.
    if (m_writeScheduled || !QCoreApplication::instance())
        return;
    m_writeScheduled = true;
    // The timer belongs to the application and can outlive this store, so the callback checks this
    // flag before touching any member.
    std::weak_ptr<bool> alive = m_alive;
    QTimer::singleShot(0, QCoreApplication::instance(), [this, alive] {
        if (alive.expired() || !*alive.lock())
            return;
        // Cleared before writing, so that after a failed write the next change can queue another
        // attempt.
        m_writeScheduled = false;
        if (m_dirty)
            synchronize();
    });
}

std::optional<QByteArray> UserDefaults::encoded() const
{
    // Indentation multiplies the size of deeply nested values (a file of
    // arrays nested a thousand deep grows two thousand times), so the size of
    // the indented form is counted before that form is made.
    const QJsonDocument document(m_values);
    QByteArray compact = document.toJson(QJsonDocument::Compact);
    if (compact.size() > m_maxFileSize)
        return std::nullopt;
    // The indented document ends with a line break.
    if (compact.size() + indentation(m_values, 0) + 1 <= m_maxFileSize) {
        QByteArray indented = document.toJson(QJsonDocument::Indented);
        if (indented.size() <= m_maxFileSize)
            return indented;
    }
    return compact;
}

bool UserDefaults::synchronize()
{
    if (m_filePath.isEmpty() || !m_persistent || !m_dirty)
        return true;
    // On failure the values stay dirty: the next write takes them along.
    const auto failed = [this](const QString &reason) {
        printLine(QStringLiteral("Could not write settings file %1: %2; the change is kept for the next write.")
                      .arg(m_filePath, reason));
        return false;
    };
    // The next start would refuse a larger file: the last one stays.
    const std::optional<QByteArray> bytes = encoded();
    if (!bytes)
        return failed(
            QStringLiteral("it would be larger than %1, so the file is left as it was").arg(boundText()));
    // A settings file that is a link is written where it points.
    const QFileInfo info(m_filePath);
    const QString target = info.isSymLink() ? info.symLinkTarget() : m_filePath;
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Written beside the file under a name of our own, then renamed over it.
    QTemporaryFile file(target + kTemporaryInfix + QStringLiteral("XXXXXX"));
    if (!file.open())
        return failed(file.errorString());
    // Written straight to the descriptor, so that the system's own reason
    // for a failure (a full disk) is what gets reported.
    if (const int error = writeAll(file.handle(), *bytes))
        return failed(qt_error_string(error));
    if (::fsync(file.handle()) != 0)
        return failed(qt_error_string(errno));
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return failed(qt_error_string(errno));
    file.setAutoRemove(false);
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

// Tests the stored type without conversion: the string "5" is not a number here, although
// doubleForKey reads it as 5.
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
        // Whole values print without exponent or fraction, so 3.0 gives "3". The bound lies just
        // under 2^53, up to which a double holds every integer exactly. Other values get 17
        // significant digits, enough to read the same double back.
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
    // The constant is 2^63, one above the largest qint64. Converting a double outside the range is
    // undefined, so both ends are clamped first: 1e19 gives the maximum, while 2.9 and -2.9 become
    // 2 and -2.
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
        // Words are tried first, then numeric strings: " Yes " and "2" are true, while "no", "0"
        // and "on" are false.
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
        // One item of another type rejects the whole list; an empty array gives an empty list, not
        // nullopt.
        if (!item.isString())
            return std::nullopt;
        out << item.toString();
    }
    return out;
}

std::optional<QJsonObject> UserDefaults::dictionary(const QString &key) const
{
    const auto v = object(key);
    // Wrapped bytes are excluded, so a key answers to either dictionary() or data(), not both.
    if (!v || !v->isObject() || isDataValue(*v))
        return std::nullopt;
    return v->toObject();
}

std::optional<QByteArray> UserDefaults::data(const QString &key) const
{
    const auto v = object(key);
    if (!v || !isDataValue(*v))
        return std::nullopt;
    // If the wrapped value is not a string, the result is empty bytes, not nullopt.
    return QByteArray::fromBase64(v->toObject().value(kDataKey).toString().toLatin1());
}

void UserDefaults::set(const QString &key, const QJsonValue &value)
{
    // Setting null deletes the key, so contains() is false afterwards.
    if (value.isUndefined() || value.isNull()) {
        remove(key);
        return;
    }
    // The old value is not compared, so storing an equal one still schedules a write.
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
    // Removing an absent key leaves the store unmarked and causes no write.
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
