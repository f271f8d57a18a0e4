/*
 * Checks the conversion between QColor and hex text in both directions. Reading is driven by a
 * table of texts with the channels expected from each, writing by single colours. The last tests
 * join the two: what hexString() writes, fromHex() must read back, even for colours outside the
 * normal range.
 */
#include "settings/HexColor.h"

#include <gtest/gtest.h>

using namespace tilvane;

namespace {

struct ReadCase
{
    const char *text;
    bool parses;
    // Expected channels from 0 to 255, ignored when parses is false.
    int r, g, b, a;
};

class HexColorRead : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(HexColorRead, Reads)
{
    const ReadCase &c = GetParam();
    const auto color = HexColor::fromHex(QString::fromUtf8(c.text));
    // Must be an ASSERT: with a mismatch the lines below could read a colour that is not there.
    ASSERT_EQ(color.has_value(), c.parses) << c.text;
    if (!c.parses)
        return;
    EXPECT_EQ(color->red(), c.r) << c.text;
    EXPECT_EQ(color->green(), c.g) << c.text;
    EXPECT_EQ(color->blue(), c.b) << c.text;
    EXPECT_EQ(color->alpha(), c.a) << c.text;
}

// Six characters mean RRGGBB with full alpha and eight mean RRGGBBAA; other lengths fail. Digits
// are read up to the first bad character and the number fills the channels from the right:
// "12345G" gives 0x012345, so 01, 23, 45, and "0A 84F" gives 0x0A, so blue alone is 0A. A leading
// 0x counts towards the length but not the value.
INSTANTIATE_TEST_SUITE_P(
    Cases, HexColorRead,
    ::testing::Values(ReadCase{"#0A84FFCC", true, 0x0A, 0x84, 0xFF, 0xCC},
                      ReadCase{"0A84FFCC", true, 0x0A, 0x84, 0xFF, 0xCC},
                      ReadCase{"  #0A84FFCC; ", true, 0x0A, 0x84, 0xFF, 0xCC},
                      ReadCase{"#0a84ffcc", true, 0x0A, 0x84, 0xFF, 0xCC},
                      ReadCase{"#0A84FF", true, 0x0A, 0x84, 0xFF, 0xFF},
                      ReadCase{"FF0000", true, 0xFF, 0, 0, 0xFF},
                      ReadCase{"#80FF0000", true, 0x80, 0xFF, 0x00, 0x00},
                      ReadCase{"#8000C0FF", true, 0x80, 0x00, 0xC0, 0xFF},
                      ReadCase{"GGGGGG", true, 0, 0, 0, 0xFF},
                      ReadCase{"12345G", true, 0x01, 0x23, 0x45, 0xFF},
                      ReadCase{"0x123456", true, 0x00, 0x12, 0x34, 0x56},
                      ReadCase{"#ABC", false, 0, 0, 0, 0},
                      ReadCase{"#0A84FFCC1", false, 0, 0, 0, 0},
                      ReadCase{"", false, 0, 0, 0, 0},
                      ReadCase{"#", false, 0, 0, 0, 0},
                      ReadCase{"#0A 84F", true, 0, 0, 0x0A, 0xFF},
                      // Characters beyond ASCII are never digits.
                      ReadCase{"0x\u00e912345", true, 0, 0, 0, 0},
                      ReadCase{"12\u00e9456", true, 0, 0, 0x12, 0xFF},
                      ReadCase{"\uff21\uff22\uff23\uff24\uff25\uff26", true, 0, 0, 0, 0xFF},
                      ReadCase{"\u0661\u0662\u0663\u0664\u0665\u0666", true, 0, 0, 0, 0xFF}));

TEST(HexColorWrite, FormatsUpperCaseRRGGBBAA)
{
    EXPECT_EQ(HexColor::hexString(QColor(255, 0, 0, 255)).value(), "#FF0000FF");
    QColor half;
    half.setRgbF(0.0f, 0.0f, 1.0f, 0.5f);
    EXPECT_EQ(HexColor::hexString(half).value(), "#0000FF80"); // 127.5 rounds up
    // An invalid colour has no text, not a black one.
    EXPECT_FALSE(HexColor::hexString(QColor()));
}

TEST(HexColorWrite, ExtendedRangeColoursAreClampedSoTheReaderAcceptsThem)
{
    // Unclamped, 1.4 times 255 would be 357, or 165 in hex: three digits, which would make the
    // text too long for the reader.
    QColor wide = QColor::fromRgbF(1.4f, -0.2f, 0.5f, 1.0f); // ExtendedRgb
    const auto text = HexColor::hexString(wide);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), 9);
    EXPECT_TRUE(HexColor::fromHex(*text));
    EXPECT_EQ(*text, "#FF0080FF");
}

TEST(HexColorWrite, RoundTripsEveryByte)
{
    for (int v = 0; v < 256; ++v) {
        // Red and alpha take each byte value, so small ones check the leading zero: v = 10 gives
        // #0AF5050A.
        const QColor c(v, 255 - v, v / 2, v);
        EXPECT_EQ(HexColor::fromHex(*HexColor::hexString(c)).value(), c) << v;
    }
}

} // namespace
