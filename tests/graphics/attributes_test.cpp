/*
 * Checks the drawing attributes held in the shared block DRWBLK: line settings, colours, the
 * pattern table read from a file, and symbol sizes. The tests call a setter or an initialiser and
 * then read the block's fields directly. The fixture has already run DINIT, GINIT and HINIT, so a
 * test that needs a known start runs one of them again or overwrites the fields itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "drawing_fixture.h"
#include "kit/runlog.h"

namespace {

using nimbo::DRWBLK;
using nimbo::testing::DrawingTest;

class Attributes : public DrawingTest {
  protected:
    // DINIT reads the file, so the text has to be written before it is called.
    void read_patterns(const std::string& text) {
        folder_.write("DATA\\spclpatntbl.dat", text);
        DINIT();
    }
};

TEST_F(Attributes, GslineTakesOnlyValidChangesAndPassesThemDown) {
    struct Case {
        int32_t type, type_flag, width, width_flag;
        bool reaches; // DSLINE runs (and sets the D level)
    };
    const Case cases[] = {{0, 0, 0, 0, false}, {150, 3, -1, 7, false}, {1, 1, 1, 2, false},
                          {2, 0, 0, 0, true},  {0, 0, 4, 0, true},     {0, 2, 0, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.type << " " << c.type_flag << " " << c.width << " " << c.width_flag);
        GINIT();
        // 77 marks the D level's fields as untouched: if LINWID still holds it after GSLINE,
        // DSLINE did not run. GINIT comes first because an earlier case may have changed the
        // settings GSLINE works from.
        DRWBLK.LINTYP = DRWBLK.LINHWF = DRWBLK.LINWID = DRWBLK.WIDHWF = 77;
        nimbo::DrawStatus st = nimbo::DrawStatus::from_number(-1);
        GSLINE(c.type, c.type_flag, c.width, c.width_flag, st);
        EXPECT_EQ(st, nimbo::kNoFailure);
        EXPECT_EQ(DRWBLK.LINWID != 77, c.reaches);
    }
    EXPECT_EQ(DRWBLK.GLNHWF, 2);
    EXPECT_EQ(DRWBLK.LINHWF, 2); // the kit's line types may be used
}

TEST_F(Attributes, GscolrKeepsNegativeColoursAndSetsTheSecond) {
    nimbo::DrawStatus st;
    GSCOLR(5, st);
    GSCOLR(-2, st);
    // -2 leaves both colours at 5, whereas 0 is a colour like the others and is stored.
    EXPECT_EQ(DRWBLK.GCOLOR, 5);
    EXPECT_EQ(DRWBLK.GCOLR2, 5);
    GSCOLR(0, st);
    EXPECT_EQ(DRWBLK.GCOLOR, 0);
    EXPECT_EQ(DRWBLK.GCOLR2, 0);
    GSCLR2(-1, 9, st);
    EXPECT_EQ(DRWBLK.GCOLOR, 0);
    EXPECT_EQ(DRWBLK.GCOLR2, 9);
}

TEST_F(Attributes, PatternFileEntriesAndComments) {
    read_patterns("Cold fronts\n"
                  "TYPE 1400\n10 5\n1 0\n0 0\n"
                  " TYPE 9\n7 7\n"
                  "TYPE   12x\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21\nx 3\n9\n"
                  "TYPE 1600\n4 4\n");
    // An entry is a TYPE line followed by three rows: lengths, codes and colours. Short rows are
    // filled with 0, so 10 5 leaves PATLEN[0][2] at 0.
    EXPECT_EQ(DRWBLK.PATTYP[0], 1400);
    EXPECT_EQ(DRWBLK.PATLEN[0][0], 10);
    EXPECT_EQ(DRWBLK.PATLEN[0][1], 5);
    EXPECT_EQ(DRWBLK.PATLEN[0][2], 0);
    EXPECT_EQ(DRWBLK.PATCOD[0][0], 1);
    EXPECT_EQ(DRWBLK.PATCLR[0][0], 0);
    // " TYPE 9" is a comment; a type word that is no number is -9999;
    // values past 20 are dropped and a word that is no number reads 0.
    EXPECT_EQ(DRWBLK.PATTYP[1], -9999);
    EXPECT_EQ(DRWBLK.PATLEN[1][19], 20);
    EXPECT_EQ(DRWBLK.PATCOD[1][0], 0);
    EXPECT_EQ(DRWBLK.PATCOD[1][1], 3);
    // Cut short by the end of the file: kept, the missing rows 0.
    EXPECT_EQ(DRWBLK.PATTYP[2], 1600);
    EXPECT_EQ(DRWBLK.PATLEN[2][0], 4);
    EXPECT_EQ(DRWBLK.PATCOD[2][0], 0);
    EXPECT_EQ(DRWBLK.PATTYP[3], 0);

    // A second reading starts from an empty table.
    read_patterns("TYPE 5\n1\n2\n3\n");
    // Slot 1 held -9999 and twenty lengths before, so zeros here show that the whole table is
    // cleared, not just the slots refilled.
    EXPECT_EQ(DRWBLK.PATTYP[1], 0);
    EXPECT_EQ(DRWBLK.PATLEN[1][19], 0);
}

TEST_F(Attributes, PatternTableHoldsFiftyEntriesAndAMissingFileEmptiesIt) {
    std::string text;
    for (int i = 1; i <= 52; ++i)
        text += "TYPE " + std::to_string(i) + "\n" + std::to_string(i) + "\n0\n0\n";
    // Earlier messages are dropped so that the count below covers this reading alone: two entries
    // too many give one message, not two.
    nimbo::runlog::clear_captured();
    read_patterns(text);
    EXPECT_EQ(DRWBLK.PATTYP[49], 50);
    EXPECT_EQ(DRWBLK.PATLEN[49][0], 50);
    int logged = 0;
    for (const auto& l : nimbo::runlog::captured())
        logged += l.find("spclpatntbl.dat") != std::string::npos;
    EXPECT_EQ(logged, 1);

    std::filesystem::remove(nimbo::resolve("DATA\\spclpatntbl.dat"));
    nimbo::runlog::clear_captured();
    DINIT();
    EXPECT_EQ(DRWBLK.PATTYP[0], 0);
    EXPECT_TRUE(nimbo::runlog::captured_contains("DINIT - UNABLE TO OPEN spclpatntbl.dat"));
    EXPECT_EQ(DRWBLK.DSHTAB[6][7], 3); // the dash patterns are there all the same
}

TEST_F(Attributes, SymbolSizesAreFractionsOfTheDeviceWidth) {
    SETGRAPHICSPARMS(); // the panel's aspect and sizes over HINIT's
    // Each size is a base fraction times its multiplier, so text is 0.007 * 2 = 0.014 wide and
    // barbs 0.02 * 1.5 = 0.03.
    DRWBLK.TXTSIZ = 2;
    DRWBLK.BRBSIZ = 1.5f;
    float mx, my, tx, ty, bx, by;
    nimbo::DrawStatus st = nimbo::DrawStatus::from_number(-1);
    GQSYSZ(mx, my, tx, ty, bx, by, st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    EXPECT_FLOAT_EQ(mx, 0.007f);
    EXPECT_FLOAT_EQ(my, 0.007f);
    EXPECT_FLOAT_EQ(tx, 0.007f * 2);
    EXPECT_FLOAT_EQ(ty, 0.009f * 2);
    EXPECT_FLOAT_EQ(bx, 0.02f * 1.5f);
}

TEST_F(Attributes, HinitResetsOnlyTheFieldsItNames) {
    // LINWID and SLNTYP outlive HINIT, so code that needs them at a known value must set them
    // itself.
    DRWBLK.LINWID = 5;
    DRWBLK.SLNTYP = 24;
    DRWBLK.DSHMUL = 1;
    DRWBLK.TXTSIZ = 12;
    HINIT();
    EXPECT_EQ(DRWBLK.LINWID, 5);
    EXPECT_EQ(DRWBLK.SLNTYP, 24);
    EXPECT_EQ(DRWBLK.DSHMUL, 4);
    EXPECT_EQ(DRWBLK.TXTSIZ, 1);
    EXPECT_EQ(DRWBLK.AHDBAS, 25);
}

} // namespace
