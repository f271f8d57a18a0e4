#include "platform/UserDefaults.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tilvane;

TEST(UserDefaults, TypedReadsTellAbsentWrongKindAndValuesApart)
{
    UserDefaults d;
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
    EXPECT_TRUE(d.isNumber("int"));
    EXPECT_FALSE(d.isBool("int"));
    EXPECT_TRUE(d.isBool("flag"));
    EXPECT_FALSE(d.isNumber("flag"));
    EXPECT_EQ(d.integerForKey("dbl"), 2);
    EXPECT_EQ(d.doubleForKey("dbl"), 2.75);
    EXPECT_EQ(d.integerForKey("flag"), 1);
    // Numeric strings read as numbers, other strings as 0, like the defaults system.
    EXPECT_EQ(d.integerForKey("str"), 12);
    EXPECT_EQ(d.integerForKey("word"), 0);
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
    d.setData("blob", QByteArray("\x00\x01[]", 4));
    EXPECT_EQ(d.stringArray("ids").value(), QStringList({"a", "b"}));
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
    EXPECT_EQ(d.integerForKey("big"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(d.integerForKey("small"), std::numeric_limits<qint64>::min());
}

TEST(UserDefaults, PersistsAcrossRestart)
{
    QTemporaryDir dir;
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
    EXPECT_TRUE(again.isBool("flag"));
    EXPECT_EQ(again.data("blob").value(), QByteArray("abc"));
}

TEST(UserDefaults, WritesPendingChangesWhenDestroyed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    {
        UserDefaults d(path);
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
    test::LogCapture log;
    {
        UserDefaults d(path);
        EXPECT_FALSE(d.contains("k"));
        d.setString("k", "v");
        EXPECT_TRUE(d.synchronize());
    }
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines.first().startsWith("Settings file " + path + " is not valid"));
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
        f.write("[1, 2]");
    }
    test::LogCapture log;
    UserDefaults d(path);
    EXPECT_TRUE(d.keys().isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList({"settings.json.corrupt-*"}).size(), 1);
}

TEST(UserDefaults, SharedStoreCanBeReplaced)
{
    auto previous = UserDefaults::setStandard(std::make_unique<UserDefaults>());
    UserDefaults::standard().setInteger("x", 1);
    EXPECT_EQ(UserDefaults::standard().integerForKey("x"), 1);
    UserDefaults::setStandard(std::move(previous));
}
