/*
 * Checks the login item that is kept as a desktop entry file at one fixed path. The tests register
 * and unregister through X11LoginItems, then read the file back to compare its keys and the
 * reported status. Temporary folders stand in for an installed program and a build, to show which
 * of them the entry starts. The entry path is static and shared by the tests, so each has to begin
 * without a leftover entry and remove its own.
 */
#include "platform/x11/X11LoginItems.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tilvane::test {

struct ExecCase
{
    // The plain path of the program, before any quoting.
    const char *program;
    // The expected text behind "Exec=", as it stands in the file, once the C++ escapes are taken
    // off.
    const char *exec;
};

class X11LoginItemsExecTest : public ::testing::TestWithParam<ExecCase>
{
};

TEST_P(X11LoginItemsExecTest, QuotesTheProgramAsDesktopEntriesRequire)
{
    EXPECT_EQ(X11LoginItems::execLine(QString::fromUtf8(GetParam().program)), QString::fromUtf8(GetParam().exec));
}

// Two layers of escaping add up. Quoting puts a backslash before a dollar sign, a quote or a
// backslash, and the escaping of string values then doubles each backslash. So one dollar sign
// ends up behind two backslashes, and one backslash in the path becomes four. A space needs just
// the surrounding quotes. A percent sign starts a field code in Exec, so it is doubled, without
// quotes.
INSTANTIATE_TEST_SUITE_P(
    Paths, X11LoginItemsExecTest,
    ::testing::Values(ExecCase{"/usr/bin/tilvane", "/usr/bin/tilvane"},
                      ExecCase{"/opt/My Apps/tilvane", "\"/opt/My Apps/tilvane\""},
                      ExecCase{"/home/a$b/tilvane", "\"/home/a\\\\$b/tilvane\""},
                      ExecCase{"/tmp/100%/tilvane", "/tmp/100%%/tilvane"},
                      ExecCase{"/tmp/q\"t/tilvane", "\"/tmp/q\\\\\"t/tilvane\""},
                      ExecCase{"/tmp/b\\s/tilvane", "\"/tmp/b\\\\\\\\s/tilvane\""}));

// The entry lives in the test-mode configuration folder.
TEST(X11LoginItemsTest, RegistersChecksAndUnregisters)
{
    X11LoginItems items;
    // An entry left by an earlier run would make the first status check fail.
    QFile::remove(X11LoginItems::entryPath());
    EXPECT_EQ(items.status(), LoginItems::Status::NotRegistered);
    QString error;
    ASSERT_TRUE(items.registerItem(error)) << error.toStdString();
    EXPECT_EQ(items.status(), LoginItems::Status::Enabled);
    QFile file(X11LoginItems::entryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    // The leading newline ties the key to the start of a line, so the same words inside a value do
    // not count.
    EXPECT_TRUE(text.contains(QStringLiteral("\nType=Application\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=")));
    file.close();

    ASSERT_TRUE(items.unregisterItem(error));
    EXPECT_EQ(items.status(), LoginItems::Status::NotRegistered);
    // Removing twice must succeed, so a caller may turn the item off without asking for its status
    // first.
    EXPECT_TRUE(items.unregisterItem(error)) << "nothing to remove is no failure";
}

// Desktop entries use Hidden=true to mark an entry as deleted for this user. The status must
// therefore come from the content of the file and not from its mere presence.
TEST(X11LoginItemsTest, AnEntryTheUserTurnedOffIsNotEnabled)
{
    X11LoginItems items;
    QString error;
    ASSERT_TRUE(items.registerItem(error));
    QFile file(X11LoginItems::entryPath());
    // Append keeps the registered text and adds the key behind it, inside the group that was
    // written.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("Hidden=true\n");
    file.close();
    EXPECT_EQ(items.status(), LoginItems::Status::NotRegistered);
    // Also clears the file away, as the other tests share its path.
    ASSERT_TRUE(items.unregisterItem(error));
}

// An installed Tilvane and a build of it, as executable files in a folder
// of their own; the login item is told where each one lives.
class X11LoginItemsProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QFile::remove(X11LoginItems::entryPath());
    }
    // TearDown runs even when an ASSERT ends the test early, so the entry does not reach the next
    // test.
    void TearDown() override { QFile::remove(X11LoginItems::entryPath()); }

    // Makes an executable file at `relative` in the folder; returns its path.
    QString program(const QString &relative)
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // An ASSERT macro needs a function that returns void, so a failure here is recorded and
        // the path returned all the same.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        // A file made by QFile has no execute permission, so it is added here to make the file
        // pass for a program.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // Gives a path of the same form as program() but creates nothing, which stands for a program
    // that is not there.
    QString missing(const QString &relative) const { return m_dir.filePath(relative); }

    static QString entryText()
    {
        QFile file(X11LoginItems::entryPath());
        // A missing entry reads as an empty string, so the checks on its text fail with a message.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir m_dir;
};

struct ProgramCase
{
    // Becomes the last part of the test's name, where GoogleTest takes just letters, digits and
    // underscores.
    const char *name;
    bool installed;
    bool running;
    const char *starts; // "installed", "running" or "" for none
};

// Joins the fixture with its temporary folder to the parameters; TestWithParam would bring a
// second ::testing::Test base.
class X11LoginItemsChoiceTest : public X11LoginItemsProgramTest, public ::testing::WithParamInterface<ProgramCase>
{
};

// The installed program wins over the running one, so that a login item set from a build starts
// the installed copy. The running program is the fallback, and with neither on disk registering
// must fail.
TEST_P(X11LoginItemsChoiceTest, StartsTheInstalledProgramWhenThereIsOne)
{
    const ProgramCase &c = GetParam();
    const QString installed = c.installed ? program("usr/bin/tilvane") : missing("usr/bin/tilvane");
    const QString running = c.running ? program("build/src/app/tilvane") : missing("build/src/app/tilvane");
    X11LoginItems items(installed, running);
    const QString expected = QLatin1String(c.starts) == QLatin1String("installed") ? installed
                             : QLatin1String(c.starts) == QLatin1String("running") ? running
                                                                                     : QString();
    EXPECT_EQ(items.programToStart(), expected);

    QString error;
    if (expected.isEmpty()) {
        EXPECT_FALSE(items.registerItem(error)) << "an entry that starts nothing is no success";
        EXPECT_FALSE(error.isEmpty());
        // A failed registration leaves no file behind, otherwise the status could claim an item
        // that starts nothing.
        EXPECT_FALSE(QFile::exists(X11LoginItems::entryPath()));
        EXPECT_EQ(items.status(), LoginItems::Status::NotRegistered);
        return;
    }
    ASSERT_TRUE(items.registerItem(error)) << error.toStdString();
    const QString text = entryText();
    // The newline on both sides pins the whole value, so a longer path or extra arguments would
    // not match.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=") + X11LoginItems::execLine(expected) + QLatin1Char('\n')))
        << text.toStdString();
    // Once the program is gone (the package removed, the build folder
    // cleaned), the session skips the entry instead of failing to start it.
    EXPECT_TRUE(text.contains(QStringLiteral("\nTryExec=") + expected + QLatin1Char('\n'))) << text.toStdString();
    EXPECT_EQ(items.status(), LoginItems::Status::Enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, X11LoginItemsChoiceTest,
    ::testing::Values(ProgramCase{"InstalledAndBuilt", true, true, "installed"},
                      ProgramCase{"InstalledOnly", true, false, "installed"},
                      ProgramCase{"BuiltOnly", false, true, "running"},
                      ProgramCase{"Neither", false, false, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// The desktop-file-validate tool judges the format independently of execLine. The paths cover a
// plain name, then a space, a dollar sign and quotes, then a newline followed by text that looks
// like a Hidden key.
TEST_F(X11LoginItemsProgramTest, TheEntryIsAValidDesktopEntryForAnyPath)
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    // A newline in the path must not start a line of its own in the entry.
    for (const QString &relative : {QStringLiteral("plain/tilvane"), QStringLiteral("with space/$HOME \"q\"/tilvane"),
                                    QStringLiteral("new\nHidden=true/tilvane")}) {
        SCOPED_TRACE(relative.toStdString());
        // The installed path does not exist, so the entry has to carry the difficult path of the
        // running program.
        X11LoginItems items(missing("usr/bin/tilvane"), program(relative));
        QString error;
        ASSERT_TRUE(items.registerItem(error)) << error.toStdString();
        // If the newline came through as it is, the entry could read as hidden and the status
        // would change.
        EXPECT_EQ(items.status(), LoginItems::Status::Enabled);
        QProcess validate;
        validate.start(validator, {X11LoginItems::entryPath()});
        ASSERT_TRUE(validate.waitForFinished(10000));
        const QString output = QString::fromUtf8(validate.readAllStandardOutput() + validate.readAllStandardError());
        EXPECT_EQ(validate.exitCode(), 0) << output.toStdString() << entryText().toStdString();
        // The validator can print warnings and still exit with 0, so its output must be empty as
        // well.
        EXPECT_TRUE(output.trimmed().isEmpty()) << output.toStdString();
    }
}

// The folder is shared with the entries of other programs. Turning the item off must delete one
// file there, and must not touch the program it pointed to.
TEST_F(X11LoginItemsProgramTest, TurningOffRemovesOnlyTheEntryItWrote)
{
    X11LoginItems items(missing("usr/bin/tilvane"), program("build/tilvane"));
    QString error;
    ASSERT_TRUE(items.registerItem(error)) << error.toStdString();
    const QString folder = QFileInfo(X11LoginItems::entryPath()).absolutePath();
    QFile other(folder + QStringLiteral("/other-program.desktop"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("[Desktop Entry]\nType=Application\nName=Other\nExec=true\n");
    other.close();

    ASSERT_TRUE(items.unregisterItem(error)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(X11LoginItems::entryPath()));
    EXPECT_TRUE(QFile::exists(other.fileName()));
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath(QStringLiteral("build/tilvane"))));
    // TearDown removes just Tilvane's own entry, so this one is cleaned up here.
    other.remove();
}

TEST(X11LoginItemsTest, TheRunningProgramIsThisProcessExecutable)
{
    // Canonical paths resolve symbolic links, so two spellings of one executable compare equal.
    EXPECT_EQ(QFileInfo(X11LoginItems::currentProgram()).canonicalFilePath(),
              QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
}

} // namespace tilvane::test
