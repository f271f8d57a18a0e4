/*
 * Checks the settings store: typed reads and conversions in memory, and how its JSON file is
 * loaded, written and protected. A store loads its file when constructed and writes pending
 * changes on synchronize() or on destruction, so the tests put a store in an inner scope and then
 * open a second one on the same path to see what reached the disk. Files that cannot be parsed or
 * read are moved aside, while files of the wrong kind or size are left alone and the store stays
 * in memory. Captured log lines are compared too, so the wording of the messages is part of what
 * is tested.
 */
#include "platform/UserDefaults.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tilvane;

namespace {

// ASSERT_TRUE needs a function returning void and leaves just this helper, so a failure is
// recorded but the calling test goes on. The bytes are flushed when the QFile closes on return.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The marker tells a file that cannot be opened from an empty one, and makes a comparison fail
// with a readable message.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Limits the size of the files this process writes, as a full disk would,
// while it lives.
class FileSizeLimit
{
public:
    // The limit applies to the whole process, so keep the scope small: other files written
    // meanwhile are bound by it too.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG, which
        // the store can report. This has to happen before the limit is lowered.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Starts from the previous values and lowers the soft limit alone. The hard limit stays,
        // because an unprivileged process could not raise it again in the destructor.
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the steps in reverse: the signal stays ignored until the old limit is back.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    // What was in force before, put back by the destructor.
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace

TEST(UserDefaults, TypedReadsTellAbsentWrongKindAndValuesApart)
{
    UserDefaults d;
    // For a missing key the number and boolean reads give 0 and false, which may also be stored
    // values. contains() tells the two apart, and string() returns an empty optional.
    EXPECT_FALSE(d.contains("k"));
    EXPECT_EQ(d.integerForKey("k"), 0);
    EXPECT_EQ(d.doubleForKey("k"), 0.0);
    EXPECT_FALSE(d.boolForKey("k"));
    EXPECT_FALSE(d.string("k"));

    d.setInteger("int", 42);
    d.setDouble("dbl", 2.75);
    d.setBool("flag", true);
    d.setString("str", "12");
    d.setString("word", "hello");
    // The kind is kept with the value: a boolean is not a number, although integerForKey() reads
    // true as 1 below.
    EXPECT_TRUE(d.isNumber("int"));
    EXPECT_FALSE(d.isBool("int"));
    EXPECT_TRUE(d.isBool("flag"));
    EXPECT_FALSE(d.isNumber("flag"));
    // The fraction is dropped, not rounded: 2.75 gives 2.
    EXPECT_EQ(d.integerForKey("dbl"), 2);
    EXPECT_EQ(d.doubleForKey("dbl"), 2.75);
    EXPECT_EQ(d.integerForKey("flag"), 1);
    // Numeric strings read as numbers, other strings as 0, like the defaults system.
    EXPECT_EQ(d.integerForKey("str"), 12);
    EXPECT_EQ(d.integerForKey("word"), 0);
    // Numbers convert to text, booleans do not, so string("flag") is empty further down.
    EXPECT_EQ(d.string("int").value(), "42");
    EXPECT_EQ(d.string("dbl").value(), "2.75");
    EXPECT_FALSE(d.string("flag"));
    EXPECT_TRUE(d.boolForKey("int"));
    EXPECT_FALSE(d.boolForKey("word"));
}

TEST(UserDefaults, CollectionsAndData)
{
    UserDefaults d;
    d.setStringArray("ids", {"a", "b"});
    d.set("mixed", QJsonArray{"a", 1});
    d.set("dict", QJsonObject{{"1", "x"}});
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end.
    d.setData("blob", QByteArray("\x00\x01[]", 4));
    EXPECT_EQ(d.stringArray("ids").value(), QStringList({"a", "b"}));
    // One element that is not a string fails the whole typed read, with no shortened list, while
    // array() still returns the elements as they are.
    EXPECT_FALSE(d.stringArray("mixed"));
    EXPECT_TRUE(d.array("mixed"));
    EXPECT_EQ(d.dictionary("dict")->value("1").toString(), "x");
    EXPECT_EQ(d.data("blob").value(), QByteArray("\x00\x01[]", 4));
    EXPECT_FALSE(d.dictionary("blob")); // data is not a dictionary
    EXPECT_FALSE(d.data("dict"));
    d.remove("ids");
    EXPECT_FALSE(d.contains("ids"));
}

TEST(UserDefaults, HugeNumbersSaturateInsteadOfOverflowing)
{
    UserDefaults d;
    d.setDouble("big", 1e300);
    d.setDouble("small", -1e300);
    // 1e300 is far beyond the largest qint64, about 9.2e18, and C++ leaves such a conversion
    // undefined, so the store has to clamp before it casts.
    EXPECT_EQ(d.integerForKey("big"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(d.integerForKey("small"), std::numeric_limits<qint64>::min());
}

TEST(UserDefaults, PersistsAcrossRestart)
{
    QTemporaryDir dir;
    // The directory "sub" does not exist yet, so the write has to create it.
    const QString path = dir.filePath("sub/settings.json");
    {
        UserDefaults d(path);
        d.setInteger("overlayKeyCode", 31);
        d.setBool("flag", false);
        d.setData("blob", "abc");
        EXPECT_TRUE(d.synchronize());
    }
    UserDefaults again(path);
    EXPECT_EQ(again.integerForKey("overlayKeyCode"), 31);
    // Still a boolean after the round trip. Checking the value alone would prove little, since a
    // missing key reads as false too.
    EXPECT_TRUE(again.isBool("flag"));
    EXPECT_EQ(again.data("blob").value(), QByteArray("abc"));
}

TEST(UserDefaults, WritesPendingChangesWhenDestroyed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    {
        UserDefaults d(path);
        // No synchronize() here: the destructor at the end of the scope has to do the write.
        d.setString("k", "v");
    }
    EXPECT_EQ(UserDefaults(path).string("k").value(), "v");
}

TEST(UserDefaults, CorruptFileIsMovedAsideNotOverwritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{ not json");
    }
    // Created before the store, because the message is logged while the store loads.
    test::LogCapture log;
    {
        UserDefaults d(path);
        EXPECT_FALSE(d.contains("k"));
        d.setString("k", "v");
        EXPECT_TRUE(d.synchronize());
    }
    // One message for the load, and none for the write that follows.
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines.first().startsWith("Settings file " + path + " is not valid"));
    // A pattern, because the end of the name differs from one file to the next.
    const QStringList aside = QDir(dir.path()).entryList({"settings.json.corrupt-*"});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(dir.filePath(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{ not json"));
    EXPECT_EQ(UserDefaults(path).string("k").value(), "v");
}

TEST(UserDefaults, NonObjectDocumentCountsAsCorrupt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Valid JSON, but with an array at the top, where the store needs an object to hold its
        // keys.
        f.write("[1, 2]");
    }
    test::LogCapture log;
    UserDefaults d(path);
    EXPECT_TRUE(d.keys().isEmpty());
    // The store is still alive and nothing was written, so the file was moved while loading and
    // not at the first write.
    EXPECT_EQ(QDir(dir.path()).entryList({"settings.json.corrupt-*"}).size(), 1);
}

// A settings file that cannot be read is set aside like an invalid one: the
// user's file survives, and the store starts empty and saves beside it.
struct UnreadableCase
{
    // Becomes part of the test's name, where GoogleTest accepts letters and digits.
    const char *name;
    // Makes `path` unreadable; false when this kind cannot be made here.
    bool (*make)(const QString &path);
};

class UnreadableSettingsFile : public ::testing::TestWithParam<UnreadableCase>
{
};

TEST_P(UnreadableSettingsFile, IsMovedAsideAndNeverOverwritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    if (!GetParam().make(path))
        GTEST_SKIP() << "cannot make this kind of file here";
    // Noted before the store is made, since afterwards the path holds a new file. For a link, it
    // is the link itself that has to move, not a copy of what it points to.
    const bool wasLink = QFileInfo(path).isSymLink();
    const qint64 size = QFileInfo(path).size();
    test::LogCapture log;
    {
        UserDefaults d(path);
        EXPECT_TRUE(d.keys().isEmpty());
        d.setString("k", "v");
        EXPECT_TRUE(d.synchronize());
    }
    ASSERT_EQ(log.lines.size(), 1) << log.lines.join('\n').toStdString();
    EXPECT_TRUE(log.lines[0].startsWith("Could not read settings file " + path + " (")) << log.lines[0].toStdString();
    EXPECT_TRUE(log.lines[0].contains("; moved it to " + path + ".corrupt-")) << log.lines[0].toStdString();
    // QDir::System is needed as well, or entries that are not ordinary files or directories would
    // be left out of the listing.
    const QStringList aside = QDir(dir.path()).entryList({"settings.json.corrupt-*"}, QDir::AllEntries | QDir::System);
    ASSERT_EQ(aside.size(), 1);
    const QFileInfo kept(dir.filePath(aside.first()));
    EXPECT_EQ(kept.isSymLink(), wasLink);
    EXPECT_EQ(kept.size(), size);
    EXPECT_EQ(UserDefaults(path).string("k").value(), "v");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnreadableSettingsFile,
    ::testing::Values(
        // Reading this process's memory at address 0 fails with an I/O error.
        UnreadableCase{"ReadError",
                       [](const QString &path) { return QFile::link("/proc/self/mem", path); }},
        UnreadableCase{"WriteOnlyMode",
                       [](const QString &path) {
                           // Valid JSON, so that the missing read permission is the sole reason
                           // for setting it aside.
                           writeFile(path, R"({"k": "mine"})");
                           // The superuser reads it anyway.
                           return ::geteuid() != 0 && QFile::setPermissions(path, QFileDevice::WriteOwner);
                       }}),
    [](const auto &info) { return std::string(info.param.name); });

// A file that is not a regular file, or is too large, is not read at all
// and not touched; the store starts empty and keeps its changes in memory.
struct RefusedCase
{
    const char *name;
    bool (*make)(const QString &path);
    // The part of the log line that follows the path, compared word for word.
    const char *reason;
};

class RefusedSettingsFile : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(RefusedSettingsFile, IsLeftAsItIsAndChangesStayInMemory)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    ASSERT_TRUE(GetParam().make(path));
    struct stat before = {};
    // lstat looks at the link itself. stat would follow it and describe the device behind it.
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &before), 0);
    test::LogCapture log;
    QElapsedTimer clock;
    clock.start();
    {
        UserDefaults d(path);
        // Opening a FIFO without a writer can block, and /dev/zero never ends. The time limit
        // catches a load that waits or reads on for long before it gives up.
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_TRUE(d.keys().isEmpty());
        d.setString("k", "v");
        EXPECT_EQ(d.string("k").value(), "v");
        // Reports success although nothing goes to the disk: keeping the change in memory is the
        // intended outcome here.
        EXPECT_TRUE(d.synchronize());
    }
    ASSERT_EQ(log.lines.size(), 1) << log.lines.join('\n').toStdString();
    EXPECT_EQ(log.lines[0], "Settings file " + path + " " + GetParam().reason +
                                "; not reading it, starting with defaults and keeping changes in memory only.");
    struct stat after = {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &after), 0);
    // The same inode, mode and size show that the entry was neither replaced nor written to.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_size, before.st_size);
    // Nothing else in the directory either: no copy set aside and no temporary file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"settings.json"});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RefusedSettingsFile,
    ::testing::Values(
        RefusedCase{"EndlessDevice", [](const QString &path) { return QFile::link("/dev/zero", path); },
                    "is not a regular file"},
        RefusedCase{"Fifo",
                    [](const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
                    "is not a regular file"},
        RefusedCase{"Directory", [](const QString &path) { return QDir().mkdir(path); }, "is not a regular file"},
        // Sparse: it takes no room on the disk.
        RefusedCase{"TooLarge",
                    [](const QString &path) {
                        QFile f(path);
                        // One byte past the limit. The test after this suite covers the other
                        // side, a file of exactly kMaxFileSize.
                        return f.open(QIODevice::WriteOnly) && f.resize(UserDefaults::kMaxFileSize + 1);
                    },
                    "is larger than 64 MB"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(UserDefaults, FileOfExactlyTheLargestSizeIsRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    QByteArray bytes = R"({"k": "v"})";
    // The text is 10 bytes long and spaces fill the rest. JSON allows white space after the value,
    // so the file is valid at exactly the limit.
    bytes.append(QByteArray(UserDefaults::kMaxFileSize - bytes.size(), ' '));
    writeFile(path, bytes);
    test::LogCapture log;
    EXPECT_EQ(UserDefaults(path).string("k").value(), "v");
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST(UserDefaults, FailedWriteSaysWhyAndKeepsTheChangeForTheNextWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    writeFile(path, R"({"old": 1})");
    test::LogCapture log;
    UserDefaults d(path);
    // Makes the output larger than the 100 bytes allowed below, so the write fails for certain.
    d.setString("big", QString(1000, u'x'));
    {
        const FileSizeLimit full(100);
        EXPECT_FALSE(d.synchronize());
    }
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_EQ(log.lines[0], "Could not write settings file " + path + ": " + qt_error_string(EFBIG) +
                                "; the change is kept for the next write.");
    // The old file is intact, so the failed write did not go into it directly.
    EXPECT_EQ(contents(path), QByteArray(R"({"old": 1})"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"settings.json"}); // no copy left behind
    // No further change was made: the earlier one is still pending and goes out now that the limit
    // is lifted.
    EXPECT_TRUE(d.synchronize());
    UserDefaults again(path);
    EXPECT_EQ(again.integerForKey("old"), 1);
    EXPECT_EQ(again.string("big")->size(), 1000);
}

// Indentation grows with depth: 20 arrays nested 1,000 deep are a 40 KB
// file that would be 80 MB indented, which the next start would refuse.
TEST(UserDefaults, DeeplyNestedFileIsWrittenSoThatTheNextStartReadsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    // 2,000 bytes each, about 40 KB for twenty. Indented, with four spaces a level, the 1,000
    // opening brackets take about 2 MB and the closing ones as much, which makes 4 MB an array and
    // 80 MB in all, above the limit of 64 MB.
    const QByteArray nested = QByteArray(1000, '[') + QByteArray(1000, ']');
    QByteArray file = R"({"k": "v")";
    for (int i = 0; i < 20; ++i)
        file += ", \"nested" + QByteArray::number(i) + "\": " + nested;
    file += "}";
    writeFile(path, file);
    ASSERT_LT(file.size(), 41000);
    test::LogCapture log;
    QJsonObject read;
    {
        UserDefaults d(path);
        // "k" and the twenty arrays. Stops here if the nesting was not parsed, as the rest would
        // then compare empty stores.
        ASSERT_EQ(d.keys().size(), 21);
        for (const QString &key : d.keys())
            read.insert(key, *d.object(key));
        // A change, so that there is something to write. The copy in `read` gets the same new
        // value below before the two are compared.
        d.setString("k", "w");
        EXPECT_TRUE(d.synchronize());
    }
    EXPECT_LE(QFileInfo(path).size(), UserDefaults::kMaxFileSize);
    UserDefaults again(path);
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join('\n').toStdString();
    read.insert("k", "w");
    QJsonObject readAgain;
    for (const QString &key : again.keys())
        readAgain.insert(key, *again.object(key));
    EXPECT_EQ(readAgain, read);
}

// The file is indented where that fits the bound and compact where only
// that does; the next start reads either.
struct WrittenFormCase
{
    const char *name;
    // The bound, from the sizes of the two forms of the store.
    qint64 (*bound)(qint64 indented, qint64 compact);
    // The form in which the file has to be found, byte for byte.
    QJsonDocument::JsonFormat expected;
};

class SettingsFileForm : public ::testing::TestWithParam<WrittenFormCase>
{
};

TEST_P(SettingsFileForm, IsTheIndentedOneWhereItFitsTheBound)
{
    // Every kind of container, empty ones too, at several depths.
    const QJsonObject values{{"k", "v"},
                             {"list", QJsonArray{1, QJsonArray{}, QJsonArray{QJsonArray{"x"}}, QJsonObject{}}},
                             {"members", QJsonObject{{"a", QJsonObject{{"b", QJsonArray{true, 2.5}}}}, {"c", "d"}}}};
    const QJsonDocument document(values);
    // Worked out from Qt's own output for both forms, so the cases stay exactly on the edge when
    // the values above are changed.
    const qint64 bound = GetParam().bound(document.toJson(QJsonDocument::Indented).size(),
                                          document.toJson(QJsonDocument::Compact).size());
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    test::LogCapture log;
    {
        UserDefaults d(path, bound);
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            d.set(it.key(), it.value());
        EXPECT_TRUE(d.synchronize());
    }
    EXPECT_EQ(contents(path), document.toJson(GetParam().expected));
    // The same bound applies to reading, so a file that just fits when written also has to be
    // accepted here.
    UserDefaults again(path, bound);
    EXPECT_EQ(again.dictionary("members"), values["members"].toObject());
    EXPECT_EQ(again.array("list"), values["list"].toArray());
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join('\n').toStdString();
}

// The first two cases differ by one byte and pin the switch between the forms. The third leaves no
// room to spare for the compact one.
INSTANTIATE_TEST_SUITE_P(
    Bounds, SettingsFileForm,
    ::testing::Values(
        WrittenFormCase{"IndentedFitsExactly", [](qint64 indented, qint64) { return indented; },
                        QJsonDocument::Indented},
        WrittenFormCase{"IndentedOneByteOver", [](qint64 indented, qint64) { return indented - 1; },
                        QJsonDocument::Compact},
        WrittenFormCase{"CompactFitsExactly", [](qint64, qint64 compact) { return compact; },
                        QJsonDocument::Compact}),
    [](const auto &info) { return std::string(info.param.name); });

// A store that is too large even compact is not written: the last file
// stays, as for a full disk, and the change waits for the next write.
TEST(UserDefaults, StoreTooLargeEvenCompactKeepsTheLastFileAndTheChange)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    writeFile(path, R"({"old": 1})");
    constexpr qint64 bound = 4 * 1024;
    test::LogCapture log;
    UserDefaults d(path, bound);
    d.setString("kept", "z");
    // 4,096 characters fill the bound by themselves, so with its key and quotes the store is too
    // large in either form.
    d.setString("big", QString(bound, u'x'));
    EXPECT_FALSE(d.synchronize());
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_EQ(log.lines[0], "Could not write settings file " + path +
                                ": it would be larger than 4 KB, so the file is left as it was; the change is kept "
                                "for the next write.");
    EXPECT_EQ(contents(path), QByteArray(R"({"old": 1})"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"settings.json"}); // no copy left behind
    // The store still answers with the new value, although the file does not have it.
    EXPECT_EQ(d.string("big")->size(), bound);

    // The next change that makes it fit writes the earlier ones with it.
    d.setString("big", QString(bound / 2, u'y'));
    // 2,048 characters and the two small entries fit into 4,096 bytes. No second message is
    // logged.
    EXPECT_TRUE(d.synchronize());
    EXPECT_EQ(log.lines.size(), 1);
    UserDefaults again(path, bound);
    EXPECT_EQ(again.integerForKey("old"), 1);
    EXPECT_EQ(again.string("kept").value(), "z");
    EXPECT_EQ(again.string("big")->size(), bound / 2);
}

TEST(UserDefaults, StaleTemporaryCopiesAreRemovedAtStart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    writeFile(path, R"({"k": "v"})");
    // The three files differ in one respect at a time: stale and fresh have the name of a
    // temporary copy but different ages, while usersOwn is as old as stale under another name.
    const QString stale = dir.filePath("settings.json.tilvane-write-AbC123");
    const QString fresh = dir.filePath("settings.json.tilvane-write-XyZ789");
    const QString usersOwn = dir.filePath("settings.json.backup");
    for (const QString &file : {stale, fresh, usersOwn})
        writeFile(file, R"({"k": "old"})");
    // One hour back, while the fresh copy keeps the time at which it was just written.
    const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString &file : {stale, usersOwn}) {
        QFile f(file);
        // ReadWrite keeps the contents, where WriteOnly would empty the file. setFileTime needs
        // the file to be open.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    UserDefaults d(path);
    EXPECT_EQ(d.string("k").value(), "v");
    // Nothing was changed or saved, so constructing the store is what removes the stale copy.
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(fresh)); // perhaps another process's write in progress
    EXPECT_TRUE(QFile::exists(usersOwn));
}

TEST(UserDefaults, WritesThroughALinkToItsTarget)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("elsewhere/settings.json");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("elsewhere")));
    writeFile(target, R"({"k": "v"})");
    const QString path = dir.filePath("settings.json");
    ASSERT_TRUE(QFile::link(target, path));
    {
        UserDefaults d(path);
        EXPECT_EQ(d.string("k").value(), "v");
        d.setString("k", "w");
        EXPECT_TRUE(d.synchronize());
    }
    // Replacing the path itself would have turned the link into an ordinary file and left the
    // target with the old value.
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(UserDefaults(target).string("k").value(), "w");
}

TEST(UserDefaults, SharedStoreCanBeReplaced)
{
    // The shared store belongs to the whole process, so the previous one is held here and put back
    // at the end. The checks between are EXPECT, not ASSERT, so a failure does not skip that step.
    auto previous = UserDefaults::setStandard(std::make_unique<UserDefaults>());
    UserDefaults::standard().setInteger("x", 1);
    EXPECT_EQ(UserDefaults::standard().integerForKey("x"), 1);
    UserDefaults::setStandard(std::move(previous));
}
