#include "platform/x11/X11LoginItems.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tilvane::test {

struct ExecCase
{
    const char *program;
    const char *exec;
};

class X11LoginItemsExecTest : public ::testing::TestWithParam<ExecCase>
{
};

TEST_P(X11LoginItemsExecTest, QuotesTheProgramAsDesktopEntriesRequire)
{
    EXPECT_EQ(X11LoginItems::execLine(QString::fromUtf8(GetParam().program)), QString::fromUtf8(GetParam().exec));
}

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
    QFile::remove(X11LoginItems::entryPath());
    EXPECT_EQ(items.status(), LoginItems::Status::NotRegistered);
    QString error;
    ASSERT_TRUE(items.registerItem(error)) << error.toStdString();
    EXPECT_EQ(items.status(), LoginItems::Status::Enabled);
    QFile file(X11LoginItems::entryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nType=Application\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=")));
    file.close();

    ASSERT_TRUE(items.unregisterItem(error));
    EXPECT_EQ(items.status(), LoginItems::Status::NotRegistered);
    EXPECT_TRUE(items.unregisterItem(error)) << "nothing to remove is no failure";
}

TEST(X11LoginItemsTest, AnEntryTheUserTurnedOffIsNotEnabled)
{
    X11LoginItems items;
    QString error;
    ASSERT_TRUE(items.registerItem(error));
    QFile file(X11LoginItems::entryPath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("Hidden=true\n");
    file.close();
    EXPECT_EQ(items.status(), LoginItems::Status::NotRegistered);
    ASSERT_TRUE(items.unregisterItem(error));
}

} // namespace tilvane::test
