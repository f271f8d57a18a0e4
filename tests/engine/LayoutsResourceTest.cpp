/*
 * Checks the layout resource that ships with the program, first as decoded data and then through
 * the manager that serves it. The plain tests decode the resource afresh through bundledModel(),
 * so they share no state, and look at ids, names, bounds, overlap and order. The fixture test
 * loads and seeds a LayoutsManager instead, then compares what it offers with fixed ids and with
 * the decoded resource. Window corners are fractions of a unit square.
 */
#include "engine/LayoutsManager.h"
#include "engine/LayoutsModel.h"
#include "support/FakePlatformTest.h"

#include <QFile>
#include <QRectF>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tilvane;
using tilvane::test::FakePlatformTest;

namespace {

// The bundled resource, decoded as it is in the file (repeated ids included).
LayoutsModel bundledModel()
{
    QFile file(LayoutsManager::resourcePath());
    // EXPECT is used because an ASSERT returns without a value, which a function returning a model
    // cannot do.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.errorString().toStdString();
    QString error;
    const auto model = LayoutsModel::fromJson(file.readAll(), &error);
    EXPECT_TRUE(model) << error.toStdString();
    // A failed decode is already recorded by now; the empty model lets the caller go on without
    // reading a missing value.
    return model.value_or(LayoutsModel{});
}

TEST(LayoutsResource, DecodesWithUniqueIDsAndNames)
{
    const LayoutsModel model = bundledModel();
    ASSERT_FALSE(model.layouts.isEmpty());
    QSet<QString> ids, names;
    for (const LayoutModel &layout : model.layouts) {
        EXPECT_FALSE(layout.id.isEmpty());
        EXPECT_FALSE(layout.name.trimmed().isEmpty()) << layout.id.toStdString();
        EXPECT_FALSE(ids.contains(layout.id)) << "repeated id " << layout.id.toStdString();
        EXPECT_FALSE(names.contains(layout.name)) << "repeated name " << layout.name.toStdString();
        ids.insert(layout.id);
        names.insert(layout.name);
    }
}

TEST(LayoutsResource, HoldsTheFirstRunLayouts)
{
    QSet<QString> ids;
    // The loop binds to a data member of the returned temporary, which keeps the whole model alive
    // until the loop ends.
    for (const LayoutModel &layout : bundledModel().layouts)
        ids.insert(layout.id);
    for (const char *id : {"one_full_screen", "centered", "two_side_by_side", "two_stacked",
                           "three_side_by_side", "four_tiled"})
        EXPECT_TRUE(ids.contains(QString::fromLatin1(id))) << id;
}

TEST(LayoutsResource, EveryWindowIsWellFormedInsideTheUnitSquare)
{
    for (const LayoutModel &layout : bundledModel().layouts) {
        const std::string id = layout.id.toStdString();
        EXPECT_FALSE(layout.windows.isEmpty()) << id;
        EXPECT_LE(layout.windows.size(), 26) << id;
        for (const WindowModel &w : layout.windows) {
            EXPECT_GE(w.bottom_left_x, 0.0) << id;
            EXPECT_GE(w.bottom_left_y, 0.0) << id;
            EXPECT_LE(w.top_right_x, 1.0) << id;
            EXPECT_LE(w.top_right_y, 1.0) << id;
            // Strictly less, so a window of zero width or height fails as well as one with swapped
            // corners.
            EXPECT_LT(w.bottom_left_x, w.top_right_x) << id;
            EXPECT_LT(w.bottom_left_y, w.top_right_y) << id;
        }
    }
}

TEST(LayoutsResource, WindowsDoNotOverlapAndComeInReadingOrder)
{
    for (const LayoutModel &layout : bundledModel().layouts) {
        const std::string id = layout.id.toStdString();
        QList<QRectF> rects;
        for (const WindowModel &w : layout.windows) {
            rects << QRectF(w.bottom_left_x, w.bottom_left_y, w.top_right_x - w.bottom_left_x,
                            w.top_right_y - w.bottom_left_y);
        }
        for (qsizetype i = 0; i < rects.size(); ++i) {
            for (qsizetype j = i + 1; j < rects.size(); ++j) {
                const QRectF overlap = rects[i].intersected(rects[j]);
                // Windows that share an edge pass: halves from x 0 to 0.5 and from 0.5 to 1 meet
                // in an area of 0. The tolerance lets rounding slivers through.
                EXPECT_LT(overlap.width() * overlap.height(), 1e-9)
                    << id << ": windows " << i << " and " << j << " overlap";
            }
        }
        // Letters go from the top-left: higher top edges first (y grows
        // upwards), then left to right.
        for (qsizetype i = 1; i < rects.size(); ++i) {
            const QRectF &a = rects[i - 1];
            const QRectF &b = rects[i];
            // Tops are rebuilt as bottom plus height, so rounding can make equal ones differ
            // slightly. In a two by two grid the tops 1.0, 1.0, 0.5, 0.5 with x 0, 0.5, 0, 0.5
            // pass: equal tops compare x, and a higher top wins whatever its x.
            const double topA = a.y() + a.height(), topB = b.y() + b.height();
            const bool inOrder =
                topA > topB + 1e-9 || (std::abs(topA - topB) <= 1e-9 && a.x() < b.x());
            EXPECT_TRUE(inOrder) << id << ": window " << i << " comes before window " << i - 1;
        }
    }
}

class LayoutsResourceManager : public FakePlatformTest
{
};

TEST_F(LayoutsResourceManager, FirstRunOffersTheSixDefaultsWithTheirDigits)
{
    LayoutsManager manager;
    manager.loadLayouts();
    manager.seedDefaultLayoutsIfNeeded();
    EXPECT_TRUE(log.lines.isEmpty());

    QStringList offered;
    for (const LayoutModel &layout : manager.layouts())
        offered << layout.id;
    EXPECT_EQ(offered, QStringList({"one_full_screen", "centered", "two_side_by_side",
                                    "two_stacked", "three_side_by_side", "four_tiled"}));
    const QList<ShortcutLegendEntry> legend = manager.shortcutLegendEntries();
    ASSERT_EQ(legend.size(), 6);
    for (qsizetype i = 0; i < legend.size(); ++i)
        EXPECT_EQ(legend[i].digit, QString::number(i + 1));
    EXPECT_TRUE(legend[0].isActive);
    // The summaries cover the whole resource, not just the six layouts offered.
    EXPECT_EQ(manager.layoutSummaries().size(), bundledModel().layouts.size());
    EXPECT_EQ(manager.frames("four_tiled").size(), 4);
}

} // namespace
