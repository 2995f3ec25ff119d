// Outline files: decoding a stored pair, reading records, the map list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/nav/records.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "maps/outlines.h"
#include "maps/records.h"
#include "support/fixtures.h"
#include "support/maps.h"

using namespace nimbo;
using nimbo::runlog::captured_contains;
using nimbo::testing::RawPairs;
using nimbo::testing::write_outline_file;

namespace {

class Outlines : public nimbo::testing::NimboTest {};

TEST(OutlineDecoding, MarkedLatitudesEndTheirPolyline) {
    struct Case {
        int32_t lat;
        const OutlineForm& form;
        float degrees;
        bool last;
    };
    const Case cases[] = {
        {5450, kClassicForm, 45.0f, true},
        {-5450, kClassicForm, -45.0f, true},
        {450, kClassicForm, 45.0f, false},
        {-450, kClassicForm, -45.0f, false},
        {54500, kHundredthsForm, 45.0f, true},
        {-54500, kHundredthsForm, -45.0f, true},
        {4500, kHundredthsForm, 45.0f, false},
        {5450000, kTenThousandthsForm, 45.0f, true},
        {-5450000, kTenThousandthsForm, -45.0f, true},
        {450000, kTenThousandthsForm, 45.0f, false},
    };
    for (const Case& c : cases) {
        const OutlinePoint p = decode_outline_point({c.lat, 1000}, c.form);
        EXPECT_NEAR(p.lat, c.degrees, 1e-4) << c.lat;
        EXPECT_EQ(p.last, c.last) << c.lat;
        EXPECT_NEAR(p.lon, 1000 * c.form.unit, 1e-4) << c.lat;
    }
    // Longitudes are brought within 180 degrees of the map centre.
    EXPECT_FLOAT_EQ(near_centre(170, -170), -190);
    EXPECT_FLOAT_EQ(near_centre(-170, 170), 190);
    EXPECT_FLOAT_EQ(near_centre(100, 90), 100);
}

TEST_F(Outlines, RecordsRunToTheEndMarkerAndFullRecordsContinue) {
    // Record 1 is full (250 points, no end marker); record 2 stops at its
    // end marker; record 3 begins with one and ends the file, so record 4
    // is never read.
    RawPairs pairs;
    for (int32_t k = 0; k < 250; ++k)
        pairs.push_back({k, 1000});
    pairs.push_back({300, 900});
    pairs.push_back({5310, 910});
    pairs.push_back({6666, 0});
    pairs.resize(500, {0, 0});
    pairs.push_back({6666, 0});
    pairs.resize(750, {0, 0});
    pairs.push_back({100, 100});
    write_outline_file("T.MAP", kClassicForm, pairs);

    OutlineReader r;
    ASSERT_TRUE(r.open(resolve("MAPFIL\\T.MAP"), kClassicForm));
    std::vector<RawOutlinePoint> points;
    ASSERT_TRUE(r.next(points));
    EXPECT_EQ(points.size(), 250u);
    ASSERT_TRUE(r.next(points));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].lat, 5310);
    EXPECT_FALSE(r.next(points));
    EXPECT_FALSE(r.next(points));
    EXPECT_FALSE(r.open(resolve("MAPFIL\\NONE.MAP"), kClassicForm));
}

TEST_F(Outlines, AShortRecordEndsTheFile) {
    RawPairs pairs(250, {10, 10});
    write_outline_file("T.MAP", kClassicForm, pairs);
    // Half a record more: it cannot be read whole.
    std::ofstream(resolve("MAPFIL\\T.MAP"), std::ios::binary | std::ios::app)
        .write(std::string(500, '\1').data(), 500);
    OutlineReader r;
    ASSERT_TRUE(r.open(resolve("MAPFIL\\T.MAP"), kClassicForm));
    std::vector<RawOutlinePoint> points;
    EXPECT_TRUE(r.next(points));
    EXPECT_FALSE(r.next(points));
}

TEST_F(Outlines, NamesStayInsideTheMapFolder) {
    EXPECT_TRUE(outline_path("MAPFIL\\WORLD.MAP"));
    EXPECT_TRUE(outline_path("mapfil/world.map"));
    EXPECT_FALSE(outline_path("MAPFIL\\..\\USER\\NIMBCFG.DAT"));
    EXPECT_FALSE(outline_path("USER\\WORLD.MAP"));
    EXPECT_FALSE(outline_path("/etc/passwd"));
    EXPECT_FALSE(outline_path("MAPFIL\\"));
}

// The map list: comments, entries with and without a colour, the
// resolution flag from the file's first integer, unreadable files kept.
TEST_F(Outlines, MapListEntries) {
    write_outline_file("FINE.MAP", kTenThousandthsForm, {{kFineFileMark, 0}, {666666, 0}});
    write_outline_file("COARSE.MAP", kHundredthsForm, {{100, 100}, {666666, 0}});
    folder_.write("USER/MAPFILE.DAT", "! a comment\n"
                                      "FINE.MAP  Red 3 2\n"
                                      "COARSE.MAP\n"
                                      "MISSING.MAP blue\n"
                                      "\n"
                                      "AFTER.MAP\n");
    MapList list;
    MapListStatus status = MapListStatus::from_number(7);
    MAPFILEREAD(list, status);
    EXPECT_EQ(status, kNoFailure);
    ASSERT_EQ(list.count, 3);
    const auto& [fine, coarse, missing] =
        std::tie(list.entries[0], list.entries[1], list.entries[2]);
    EXPECT_EQ(fine.name.trimmed(), "MAPFIL\\FINE.MAP");
    EXPECT_EQ(fine.colour.trimmed(), "Red");
    EXPECT_EQ(std::vector<int32_t>({fine.width, fine.flag, fine.type, fine.resolution}),
              std::vector<int32_t>({3, 1, 2, 1}));
    // A bare name: the map colour (no attributes), width 1, type 0.
    EXPECT_EQ(coarse.colour.trimmed(), "");
    EXPECT_EQ(std::vector<int32_t>({coarse.width, coarse.flag, coarse.type, coarse.resolution}),
              std::vector<int32_t>({1, 0, 0, 0}));
    EXPECT_EQ(missing.flag, 3);
    EXPECT_EQ(missing.width, 1);
    EXPECT_TRUE(captured_contains(" ****ERROR OPENING MAPFILE MAPFIL\\MISSING.MAP"));
}

TEST_F(Outlines, MapListLimits) {
    MapList list;
    MapListStatus status;
    // A blank first line: no entries.
    folder_.write("USER/MAPFILE.DAT", "\nA.MAP\n");
    MAPFILEREAD(list, status);
    EXPECT_EQ(status, kNoFailure);
    EXPECT_EQ(list.count, 0);

    // Only 200 lines are read (comments count); of the entries, 20 are kept
    // and the rest ignored with one log line.
    std::string text;
    for (int32_t k = 0; k < 195; ++k)
        text += "! comment\n";
    for (int32_t k = 0; k < 10; ++k)
        text += "E" + std::to_string(k) + ".MAP\n";
    folder_.write("USER/MAPFILE.DAT", text);
    MAPFILEREAD(list, status);
    EXPECT_EQ(list.count, 5);
    EXPECT_EQ(list.entries[4].name.trimmed(), "MAPFIL\\E4.MAP");

    text.clear();
    for (int32_t k = 0; k < 25; ++k)
        text += "E" + std::to_string(k) + ".MAP\n";
    folder_.write("USER/MAPFILE.DAT", text);
    runlog::clear_captured();
    MAPFILEREAD(list, status);
    EXPECT_EQ(list.count, 20);
    EXPECT_EQ(list.entries[19].name.trimmed(), "MAPFIL\\E19.MAP");
    EXPECT_TRUE(captured_contains("ENTRIES PAST 20 IGNORED"));

    // The one-shot override reads USER\<word>.DAT once.
    folder_.write("USER/ALTS.DAT", "ALT.MAP\n");
    MSCBLK.map_list_override = true;
    MSCBLK.map_list_word = "ALTS";
    MAPFILEREAD(list, status);
    EXPECT_EQ(list.count, 1);
    EXPECT_FALSE(MSCBLK.map_list_override);
    MAPFILEREAD(list, status);
    EXPECT_EQ(list.count, 20);

    // No list: kMapListUnopened and the list as it was.
    std::filesystem::remove(resolve("USER\\MAPFILE.DAT"));
    MAPFILEREAD(list, status);
    EXPECT_EQ(status, kMapListUnopened);
    EXPECT_TRUE(captured_contains(" ****ERROR OPENING MAPFILE"));
}

} // namespace
