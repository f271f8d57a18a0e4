// The settings file: the document as UserDefaults loads it, then every typed
// reader on every key; what was read, written again, reads back the same.
#include "FuzzApplication.h"
#include "FuzzTarget.h"

#include "platform/UserDefaults.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

using namespace tilvane;

namespace {

// A bound that small inputs reach once indented.
constexpr qint64 kSmallBound = 4096;

void writtenIsReadBack(const UserDefaults &read, const QString &path)
{
    QJsonObject written;
    {
        UserDefaults copy(path, kSmallBound);
        for (const QString &key : read.keys())
            copy.set(key, *read.object(key));
        if (!copy.synchronize())
            return; // too large even compact: nothing written
        for (const QString &key : copy.keys())
            written.insert(key, *copy.object(key));
    }
    const UserDefaults again(path, kSmallBound);
    QJsonObject readAgain;
    for (const QString &key : again.keys())
        readAgain.insert(key, *again.object(key));
    if (readAgain != written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    UserDefaults defaults(path);
    for (const QString &key : defaults.keys()) {
        (void)defaults.isNumber(key);
        (void)defaults.isBool(key);
        (void)defaults.string(key);
        (void)defaults.doubleForKey(key);
        (void)defaults.integerForKey(key);
        (void)defaults.boolForKey(key);
        (void)defaults.array(key);
        (void)defaults.stringArray(key);
        (void)defaults.dictionary(key);
        (void)defaults.data(key);
    }
    writtenIsReadBack(defaults, dir.filePath(QStringLiteral("written.json")));
    // A file set aside goes, so that the next input starts afresh.
    QFile::remove(path);
    for (const QString &aside : QDir(dir.path()).entryList(QDir::Files))
        QFile::remove(dir.filePath(aside));
    return 0;
}
