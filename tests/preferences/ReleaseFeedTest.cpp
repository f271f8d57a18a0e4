/*
 * Table-driven checks of how ReleaseFeed reads a JSON release feed and orders version numbers.
 * Feed rows go through parse(), which returns either a feed or an empty result with an error text.
 * Version rows pass through parseVersion() twice before compareVersions() sees them, and a last
 * test lists texts that parseVersion() must refuse.
 */
#include "preferences/ReleaseFeed.h"

#include <gtest/gtest.h>

using namespace tilvane;

namespace {

struct FeedCase
{
    // Used as the test's name suffix, so it must be unique in the table and hold no spaces or
    // punctuation.
    const char *name;
    const char *json;
    bool parses;
    const char *version; // as written, when it parses
    const char *url;
    const char *notes;
    const char *errorStart; // start of the error, when it does not
};

class ReleaseFeedParse : public ::testing::TestWithParam<FeedCase>
{
};

TEST_P(ReleaseFeedParse, ReadsOrExplains)
{
    const FeedCase &c = GetParam();
    QString error;
    const auto feed = ReleaseFeed::parse(QByteArray(c.json), error);
    // Has to be an assertion that stops the test: the branch below reads through the optional,
    // which would be empty if a good feed were refused.
    ASSERT_EQ(feed.has_value(), c.parses) << error.toStdString();
    if (c.parses) {
        EXPECT_EQ(feed->versionString.toStdString(), c.version);
        EXPECT_EQ(feed->url.toString().toStdString(), c.url);
        EXPECT_EQ(feed->notes.toStdString(), c.notes);
        EXPECT_TRUE(error.isEmpty());
    } else {
        // Only the beginning is compared, so a message may carry further detail after the expected
        // text.
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.errorStart))) << error.toStdString();
    }
}

// Accepted rows show that notes are trimmed, that notes of the wrong type count as empty, and that
// a leading "v" stays in the version text. A version must be a JSON string, so 2.1 as a number
// fails. Absolute http and https addresses pass, while file, javascript and relative ones are
// refused.
INSTANTIATE_TEST_SUITE_P(
    Feeds, ReleaseFeedParse,
    ::testing::Values(
        FeedCase{
            "Complete",
            R"({"version": "0.2.0", "url": "https://tilvane.app/r/0.2.0", "notes": " Faster. "})",
            true, "0.2.0", "https://tilvane.app/r/0.2.0", "Faster.", ""},
        FeedCase{"NotesOptional", R"({"version": "v1.4", "url": "http://example.org/x"})", true,
                 "v1.4", "http://example.org/x", "", ""},
        FeedCase{"NotesNotTextIgnored", R"({"version": "2", "url": "https://a.b/", "notes": 3})",
                 true, "2", "https://a.b/", "", ""},
        FeedCase{"NotJson", "<html>moved</html>", false, "", "", "",
                 "The release feed is not valid JSON"},
        FeedCase{"Empty", "", false, "", "", "", "The release feed is not valid JSON"},
        FeedCase{"Array", R"([{"version": "1.0"}])", false, "", "", "",
                 "The release feed is not a JSON object."},
        FeedCase{"NoVersion", R"({"url": "https://a.b/"})", false, "", "", "",
                 "The release feed gives no valid version number."},
        FeedCase{"VersionAsNumber", R"({"version": 2.1, "url": "https://a.b/"})", false, "", "", "",
                 "The release feed gives no valid version number."},
        FeedCase{"VersionWithWords", R"({"version": "1.2-beta", "url": "https://a.b/"})", false, "",
                 "", "", "The release feed gives no valid version number."},
        FeedCase{"NoUrl", R"({"version": "1.2"})", false, "", "", "",
                 "The release feed gives no valid web address"},
        FeedCase{"FileUrl", R"({"version": "1.2", "url": "file:///etc/passwd"})", false, "", "", "",
                 "The release feed gives no valid web address"},
        FeedCase{"ScriptUrl", R"({"version": "1.2", "url": "javascript:open"})", false, "", "", "",
                 "The release feed gives no valid web address"},
        FeedCase{"RelativeUrl", R"({"version": "1.2", "url": "/download"})", false, "", "", "",
                 "The release feed gives no valid web address"}),
    [](const ::testing::TestParamInfo<FeedCase> &info) { return std::string(info.param.name); });

struct CompareCase
{
    const char *a;
    const char *b;
    // Expected order of a against b: 1 when a is newer, 0 when equal, -1 when older.
    int sign;
};

class VersionCompare : public ::testing::TestWithParam<CompareCase>
{
};

TEST_P(VersionCompare, ComparesNumerically)
{
    const CompareCase &c = GetParam();
    const auto a = ReleaseFeed::parseVersion(QString::fromUtf8(c.a));
    const auto b = ReleaseFeed::parseVersion(QString::fromUtf8(c.b));
    ASSERT_TRUE(a && b);
    const int result = ReleaseFeed::compareVersions(*a, *b);
    // Reduces the result to its sign, so compareVersions() may return any magnitude: 5 becomes 1 -
    // 0 = 1, and -3 becomes 0 - 1 = -1.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
}

// Parts compare as numbers, so 1.10 beats 1.9 although it sorts lower as text. Missing trailing
// parts count as zero, making 1.2 equal to 1.2.0.
INSTANTIATE_TEST_SUITE_P(
    Versions, VersionCompare,
    ::testing::Values(CompareCase{"1.10", "1.9", 1}, CompareCase{"0.2.0", "0.1.9", 1},
                      CompareCase{"1.2", "1.2.0", 0}, CompareCase{"v1.2.0", "1.2", 0},
                      CompareCase{"2", "1.99.99", 1}, CompareCase{"0.1.0", "0.1.1", -1},
                      CompareCase{"1.0.10", "1.0.9", 1}));

TEST(ReleaseFeedVersion, RejectsWhatIsNotANumberedVersion)
{
    // Empty parts, letters after a digit and other separators are all refused. So is 99999999999,
    // which is all digits but exceeds the 32-bit limit of 2147483647.
    for (const char *text : {"", "v", "1.", ".1", "1..2", "1.2a", "one", "99999999999.1", "1,2"})
        EXPECT_FALSE(ReleaseFeed::parseVersion(QString::fromUtf8(text))) << text;
}

} // namespace
