// Grid descriptions with impossible numbers: each damaged word of the
// descriptions the converters write for real grids is named with its
// number, and the sound descriptions pass.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/nav/description_check.h"
#include "core/nav/kgds_words.h"
#include "support/fixtures.h"

namespace kgds = nimbo::kgds;

using nimbo::Kgds;

namespace {

class DescriptionCheck : public nimbo::testing::NimboTest {};

// The descriptions the converters wrote for the shared GFS run (global
// 2.5 degrees), the NDFD Lambert and Mercator grids and the southern polar-
// stereographic grid, words from 1.
Kgds described(std::initializer_list<std::pair<int, int32_t>> words) {
    // Words not listed stay 0; kGfsRun leaves out word 5, so its first longitude is 0 degrees.
    Kgds k{};
    // Words count from 1, as in the messages, and the array from 0, so word 4 goes to k[3]. A word
    // number of 0 would wrap to a huge index.
    for (const auto& [w, v] : words)
        k[static_cast<std::size_t>(w - 1)] = v;
    return k;
}
// Angles are in thousandths of a degree, and the corners agree with the steps: 90 - 72 x 2.5 = -90
// for the 73 rows, and 143 x 2.5 = 357.5, the same meridian as -2.5, for the 144 columns. Cases
// that move one corner alone rely on this.
const Kgds kGfsRun = described({{1, 0},
                                {2, 144},
                                {3, 73},
                                {4, 90000},
                                {6, 128},
                                {7, -90000},
                                {8, -2500},
                                {9, 2500},
                                {10, 2500},
                                {11, 64},
                                {98, 2},
                                {99, 3},
                                {100, 3}});
// Words 8 and 9 are lengths in metres here, not angles as in kGfsRun; words 12 and 13 are the two
// tangent latitudes, both 25 degrees.
const Kgds kNdfdLambert = described({{1, 3},
                                     {2, 2145},
                                     {3, 1377},
                                     {4, 20192},
                                     {5, -121554},
                                     {6, 128},
                                     {7, -95000},
                                     {8, 2540},
                                     {9, 2540},
                                     {11, 64},
                                     {12, 25000},
                                     {13, 25000}});
// Word 12 is a grid length in metres here, though the Lambert grid keeps a tangent latitude there:
// what a word means depends on the projection in word 1.
const Kgds kNdfdMercator = described({{1, 1},
                                      {2, 339},
                                      {3, 224},
                                      {4, 16977},
                                      {5, -68028},
                                      {6, 128},
                                      {7, 19544},
                                      {8, -63984},
                                      {9, 20000},
                                      {11, 64},
                                      {12, 1250},
                                      {13, 1267}});
// Word 7 is the orientation longitude, 28 degrees, where the other three grids hold an angle of
// their last point or their orientation.
const Kgds kSouthPolar = described({{1, 5},
                                    {2, 210},
                                    {3, 140},
                                    {4, -33185},
                                    {5, -22711},
                                    {6, 128},
                                    {7, 28000},
                                    {8, 47625},
                                    {9, 47625},
                                    {10, 128},
                                    {11, 64}});

TEST_F(DescriptionCheck, ImpossibleNumbersAreNamed) {
    // An empty answer means that no fault was found. The undamaged grids go first, so that a fault
    // reported below comes from the changed word.
    for (const Kgds& k : {kGfsRun, kNdfdLambert, kNdfdMercator, kSouthPolar})
        EXPECT_EQ(nimbo::description_fault(k), "") << k[kgds::kProjection];
    // Each case changes one word, counted from 1, of a description held by reference; the
    // constants outlive the table. Some faults need other words to show: 73 rows 5 degrees apart
    // span 72 x 5 = 360 degrees, and a last latitude of 0 leaves 90 degrees where 72 steps of 2.5
    // need 180. The INT_MAX and INT_MIN cases also check that extreme numbers are printed in full.
    // A first point at the north pole has no place on the southern polar plane, since it is the
    // pole opposite the projection's centre.
    const struct {
        const Kgds& sound;
        int word;
        int32_t value;
        const char* said;
    } cases[] = {
        {kGfsRun, 4, 95000, "ITS LATITUDE (WORD 4) IS 95.000 DEGREES"},
        {kGfsRun, 9, 0, "ITS LATITUDE STEP (WORD 9) IS 0.000 DEGREES"},
        {kGfsRun, 10, -2500, "ITS LONGITUDE STEP (WORD 10) IS -2.500 DEGREES"},
        {kGfsRun, 10, 720000, "ITS LONGITUDE STEP (WORD 10) IS 720.000 DEGREES"},
        {kGfsRun, 9, 5000, "ITS 73 ROWS 5.000 DEGREES APART (WORD 9) SPAN MORE THAN 180 DEGREES"},
        {kGfsRun, 8, INT_MAX, "ITS LONGITUDE (WORD 8) IS 2147483.647 DEGREES"},
        {kGfsRun, 2, INT_MAX, "ITS COLUMN COUNT (WORD 2) IS 2147483647"},
        {kGfsRun, 3, 0, "ITS ROW COUNT (WORD 3) IS 0"},
        {kGfsRun, 11, 65536, "ITS SCANNING MODE (WORD 11) IS 65536"},
        // A globe whose first row or column moved alone.
        {kGfsRun, 7, 0,
         "ITS LATITUDES (WORDS 7 AND 4) 0.000 AND 90.000 ARE NOT 72 STEPS OF 2.500 DEGREES "
         "(WORD 9) APART"},
        {kGfsRun, 5, 95000,
         "ITS LONGITUDES (WORDS 5 AND 8) 95.000 AND -2.500 ARE NOT 143 STEPS OF 2.500 DEGREES "
         "(WORD 10) APART"},
        {kNdfdLambert, 12, INT_MIN, "ITS TANGENT LATITUDE (WORD 12) IS -2147483.648 DEGREES"},
        {kNdfdLambert, 8, 0, "ITS GRID LENGTH (WORD 8) IS 0 M"},
        {kNdfdLambert, 9, 95000, "ITS 1377 ROWS 95000 M APART (WORD 9) SPAN MORE THAN THE EARTH'S"},
        {kNdfdLambert, 10, -2500, "ITS PROJECTION CENTRE FLAGS (WORD 10) IS -2500"},
        {kNdfdMercator, 4, 90000, "ITS LATITUDE (WORD 4) IS 90.000 DEGREES"},
        {kNdfdMercator, 12, -1250, "ITS GRID LENGTH (WORD 12) IS -1250 M"},
        {kSouthPolar, 7, 720000, "ITS ORIENTATION LONGITUDE (WORD 7) IS 720.000 DEGREES"},
        {kSouthPolar, 4, 90000, "ITS POINT AT COLUMN 1, ROW 1 LIES NOWHERE ON THE EARTH"},
    };
    for (const auto& c : cases) {
        // A copy, so that the damage of one case does not reach the next or the shared constant.
        Kgds k = c.sound;
        k[static_cast<std::size_t>(c.word - 1)] = c.value;
        // Looks for the text anywhere in the answer, so other words may stand around it; the check
        // after the loop compares the whole answer.
        EXPECT_NE(nimbo::description_fault(k).find(c.said), std::string::npos)
            << c.said << "\n"
            << nimbo::description_fault(k);
    }
    // Tangent latitudes whose cone does not open.
    Kgds flat = kNdfdLambert;
    // The view writes into flat itself, in the words the message calls 12 and 13. Either latitude
    // would do alone; it is the pair that fails, because 30 and -30 have equal cosines, which
    // makes the cone constant 0.
    kgds::view<kgds::lambert>(flat)[kgds::lambert::kLatin1] = 30000;
    kgds::view<kgds::lambert>(flat)[kgds::lambert::kLatin2] = -30000;
    EXPECT_EQ(nimbo::description_fault(flat),
              "ITS TANGENT LATITUDES (WORDS 12 AND 13) 30.000 AND -30.000 MAKE NO CONE");
}

} // namespace
