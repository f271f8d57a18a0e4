/*
 * Pins the nine label positions: their order and numeric values, the text each one maps to and
 * back, and hashing. Parsing is exact, so "Center" or "center " gives no value rather than the
 * nearest case.
 */
#include "settings/LabelPosition.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace tilvane;

namespace {

TEST(LabelPosition, AllCasesInDeclarationOrderWithTheirNames)
{
    const QStringList names{"topLeft",  "top",        "topRight", "leading",    "center",
                            "trailing", "bottomLeft", "bottom",   "bottomRight"};
    ASSERT_EQ(allLabelPositions.size(), size_t(names.size()));
    for (size_t i = 0; i < allLabelPositions.size(); ++i) {
        EXPECT_EQ(int(allLabelPositions[i]), int(i));
        EXPECT_EQ(rawValue(allLabelPositions[i]), names[qsizetype(i)]);
        EXPECT_EQ(labelPositionFromRawValue(names[qsizetype(i)]), allLabelPositions[i]);
    }
}

TEST(LabelPosition, OnlyExactRawValuesRead)
{
    for (const char *text : {"Center", "CENTER", "center ", " center", "", "middle", "top-left", "topleft"})
        EXPECT_FALSE(labelPositionFromRawValue(QString::fromUtf8(text)).has_value()) << text;
}

TEST(LabelPosition, HashesByCase)
{
    QSet<LabelPosition> set(allLabelPositions.begin(), allLabelPositions.end());
    // The set built from the whole list already holds this case, so the insert has to leave the
    // size at 9.
    set.insert(LabelPosition::center);
    EXPECT_EQ(set.size(), 9);
}

} // namespace
