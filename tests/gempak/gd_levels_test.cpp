// Level requests and vertical coordinates of GEMPAK grids.
#include <gtest/gtest.h>

#include <vector>

#include "gd_support.h"
#include "gempak/grid/levels.h"
#include "gempak/grid/vcoord.h"
#include "support/fixtures.h"

using nimbo::testing::packed;

namespace {

// Checks four steps of level handling with tables of input and expected output: names of vertical
// coordinates and back again, requests for lists and ranges of levels, the sorting of levels, and
// the text of a single level or layer. The tests open no grid file and pass plain values straight
// to the routines. Outputs start from fillers such as 99 or "junk", so a routine that leaves one
// unset fails the comparison. In the expected values -1 stands for an absent second level.
class GempakLevels : public nimbo::testing::NimboTest {};

} // namespace

TEST_F(GempakLevels, VerticalCoordinates) {
    struct Case {
        const char* name;
        const char* found;
        // Short known names have small numbers, while another name of four characters is its own
        // number, its bytes packed into the integer. TROPOPAUSE is cut to TROP before packing.
        int32_t number;
        nimbo::GempakStatus st;
    };
    const Case cases[] = {
        {"PR", "PRES", 1, nimbo::kNoFailure},
        {"THTA", "THTA", 2, nimbo::kNoFailure},
        {"H", "HGHT", 3, nimbo::kNoFailure},
        {"PVAB", "PVAB", 8, nimbo::kNoFailure},
        {"NONE", "NONE", 0, nimbo::kNoFailure},
        {"ABCD", "ABCD", packed("ABCD"), nimbo::kNoFailure},
        {"TROPOPAUSE", "TROP", packed("TROP"), nimbo::kNoFailure},
        {"AB-D", "", -1, nimbo::kLvUnknownCoordinate},
        {"pres", "", -1, nimbo::kLvUnknownCoordinate},
        {"XY", "", -1, nimbo::kLvUnknownCoordinate},
    };
    for (const Case& c : cases) {
        std::string found = "junk";
        int32_t number = 99;
        nimbo::GempakStatus st = nimbo::GempakStatus::from_number(99);
        LV_CORD(c.name, found, number, st);
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
        EXPECT_EQ(st, c.st) << c.name;
        // The way back is compared with the full name and not the input, so PR goes to 1 and
        // returns as PRES.
        if (c.st == nimbo::kNoFailure) {
            std::string back;
            LV_CCRD(number, back, st);
            EXPECT_EQ(back, c.found);
            EXPECT_EQ(st, nimbo::kNoFailure);
        }
    }
    // The value -1 is what LV_CORD gives on failure, so a failed number must not turn into a name
    // here. 9 lies just above PVAB, the highest small number in the table, and ab-d has bytes that
    // no name may hold.
    for (const int32_t bad : {-1, 9, 100, packed("ab-d")}) {
        std::string name = "junk";
        nimbo::GempakStatus st;
        LV_CCRD(bad, name, st);
        EXPECT_EQ(name, "") << bad;
        EXPECT_EQ(st, nimbo::kLvUnknownCoordinate) << bad;
    }
}

TEST_F(GempakLevels, LevelRequests) {
    struct Case {
        const char *request, *vcoord;
        // An empty second list means -1 for the second level of each entry in first.
        std::vector<float> first, second;
        int32_t kind;
        nimbo::GempakStatus st;
    };
    // A range with a step comes out ascending whichever end is given first: 1000-100-300 starts at
    // 100 and adds 300 up to 1000. A pair without a step keeps its order and has kind 2, or
    // collapses to one level of kind 1 when both ends are equal.
    const Case cases[] = {
        {"ALL", "HGHT", {}, {}, 3, nimbo::kNoFailure},
        {"all", "all", {}, {}, 3, nimbo::kNoFailure},
        {"500", "PRES", {500}, {-1}, 0, nimbo::kNoFailure},
        {"1000-100-300", "PRES", {100, 400, 700, 1000}, {-1, -1, -1, -1}, 0, nimbo::kNoFailure},
        {"1000-0-100", "PRES", {}, {}, 0, nimbo::kLvRangeThroughZero},
        {"MAN",
         "PRES",
         {0, 1000, 925, 850, 700, 500, 400, 300, 250, 200, 150, 100},
         {},
         0,
         nimbo::kNoFailure},
        {"MAN", "HGHT", {}, {}, 0, nimbo::kLvMandatoryNotPressure},
        {"850:500", "PRES", {850}, {500}, 0, nimbo::kNoFailure},
        {"850-500", "PRES", {850, 500}, {-1, -1}, 2, nimbo::kNoFailure},
        {"500-850", "THTA", {500, 850}, {-1, -1}, 2, nimbo::kNoFailure},
        {"500-500", "PRES", {500}, {-1}, 1, nimbo::kNoFailure},
        {"SFC;TOP;700;850", "PRES", {0, -1, 700, 850}, {-1, -1, -1, -1}, 0, nimbo::kNoFailure},
        {"1000/MAN", "PRES", {1000}, {-1}, 0, nimbo::kNoFailure},
        {"850;700-500", "PRES", {}, {}, 0, nimbo::kLvBadTwoLevels},
        {"850;700-500-", "PRES", {}, {}, 0, nimbo::kLvBadTwoLevels},
        {";;", "PRES", {}, {}, 0, nimbo::kLvNoItem},
        {"850;ABC", "PRES", {850}, {-1}, 0, nimbo::kLvNotALevel},
        {"850:ABC", "PRES", {}, {}, 0, nimbo::kLvNotALevel},
        {"500", "AB-D", {}, {}, 0, nimbo::kLvUnknownCoordinate},
    };
    for (const Case& c : cases) {
        // The array holds two columns of 20 places, first levels from index 0 and second levels
        // from index 20. The second column starts at the room passed in, not at the count found.
        std::vector<float> levels(2 * 20, 12345.0f);
        int32_t count = -1, kind = -1, number = 0;
        nimbo::GempakStatus st = nimbo::GempakStatus::from_number(99);
        std::string name;
        GDU_GLEV(c.request, 20, c.vcoord, count, levels, kind, name, number, st);
        EXPECT_EQ(st, c.st) << c.request;
        EXPECT_EQ(kind, c.kind) << c.request;
        if (c.kind == 3) {
            EXPECT_EQ(count, 1);
        }
        // Kind 3 asks for whatever levels exist, so there is no list to compare, and a failed
        // request is judged by its status and kind alone.
        if (c.kind == 3 || c.st != nimbo::kNoFailure) continue;
        // This must stop the test on a mismatch, because count bounds the reads below.
        ASSERT_EQ(count, static_cast<int32_t>(c.first.size())) << c.request;
        EXPECT_EQ(std::vector<float>(levels.begin(), levels.begin() + count), c.first) << c.request;
        for (int32_t k = 0; k < count; ++k)
            EXPECT_EQ(levels[static_cast<std::size_t>(20 + k)],
                      c.second.empty() ? -1.0f : c.second[static_cast<std::size_t>(k)])
                << c.request;
    }

    // The room: MAN in 5 places, a range in 3, and none.
    std::vector<float> levels(10);
    int32_t count = 0, kind = 0, number = 0;
    nimbo::GempakStatus st;
    std::string name;
    // MAN has 12 entries, so 5 places fill up and the status reports the rest.
    GDU_GLEV("MAN", 5, "PRES", count, levels, kind, name, number, st);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(st, nimbo::kLvMoreThanRoom);
    GDU_GLEV("100-1000-100", 3, "PRES", count, levels, kind, name, number, st);
    EXPECT_EQ(std::vector<float>(levels.begin(), levels.begin() + 3),
              (std::vector<float>{100, 200, 300}));
    EXPECT_EQ(st, nimbo::kLvMoreThanRoom);
    GDU_GLEV("500", 0, "PRES", count, levels, kind, name, number, st);
    EXPECT_EQ(st, nimbo::kLvNoRoom);
    // A pair needs two places, and with one the status is that of a bad pair, not of too little
    // room.
    GDU_GLEV("850-500", 1, "PRES", count, levels, kind, name, number, st);
    EXPECT_EQ(st, nimbo::kLvBadTwoLevels);
}

TEST_F(GempakLevels, SortingAndSingleRequests) {
    struct Case {
        int32_t vcoord;
        std::vector<float> in, out;
    };
    // Coordinates 1 and 4 sort downwards and 3 upwards, with 0 first in each and -1 last where
    // present. Duplicates go: the six values of the second row leave four.
    const Case cases[] = {
        {1, {0, -1, 700, 850}, {0, 850, 700, -1}},
        {4, {-1, 0.5f, 0.9f, -1, 0.9f, 0}, {0, 0.9f, 0.5f, -1}},
        {3, {3000, 0, 1000, 1000, 2000}, {0, 1000, 2000, 3000}},
    };
    for (const Case& c : cases) {
        std::vector<float> levels = c.in;
        auto count = static_cast<int32_t>(levels.size());
        nimbo::GempakStatus st = nimbo::GempakStatus::from_number(99);
        LV_SORT(c.vcoord, count, levels, st);
        // Cut to the new count, as places freed by dropped duplicates would otherwise enter the
        // comparison.
        levels.resize(static_cast<std::size_t>(count));
        EXPECT_EQ(levels, c.out);
        EXPECT_EQ(st, nimbo::kNoFailure);
    }

    struct Levl {
        const char* text;
        int32_t level1, level2;
        nimbo::GempakStatus st;
    };
    // A part that can't be read becomes -1 while the readable part is kept, so 850:ABC fails but
    // still gives 850. SFC, which GDU_GLEV takes as 0, is refused here.
    const Levl levls[] = {
        {"850", 850, -1, nimbo::kNoFailure},          {"1000:500", 1000, 500, nimbo::kNoFailure},
        {"", -1, -1, nimbo::kLvBadLevelText},         {"SFC", -1, -1, nimbo::kLvBadLevelText},
        {"850:ABC", 850, -1, nimbo::kLvBadLevelText}, {":500", -1, 500, nimbo::kLvBadLevelText},
        {"  700. ", 700, -1, nimbo::kNoFailure},
    };
    for (const Levl& c : levls) {
        int32_t l1 = 99, l2 = 99;
        nimbo::GempakStatus st = nimbo::GempakStatus::from_number(99);
        GR_LEVL(c.text, l1, l2, st);
        EXPECT_EQ(l1, c.level1) << c.text;
        EXPECT_EQ(l2, c.level2) << c.text;
        EXPECT_EQ(st, c.st) << c.text;
    }
}
