// Opening data-management files and reading their words, keys, headers and
// searches, on files of the test-data writer.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstring>
#include <sys/stat.h>

#include "dm_support.h"
#include "gempak/dm/fl.h"
#include "gempak/dm/mv.h"
#include "gempak/dm/search.h"
#include "gempak/records.h"
#include "support/fixtures.h"
#include "support/time_bound.h"

using namespace nimbo::gempakwriter;
using nimbo::testing::one_grid;
using nimbo::testing::read_grid;
using nimbo::testing::write_and_open_dm;

namespace {

// Checks the data-management routines by writing a file of known contents, opening it and reading
// it back. Several tests start from station_file() and change the fields they are about.
// write_and_open_dm then writes the file and opens it as number 1, which the DM_ routines take as
// their first argument. The description of the open file is in DMTBLK, and a walk with DM_NEXT
// keeps its place from one call to the next, so the order of calls matters.
class DmAccess : public nimbo::testing::NimboTest {};

// Copies the four bytes in the order they have in memory, so a text key that was byte-swapped by
// mistake shows up as scrambled letters.
std::string text(int32_t word) {
    return std::string(reinterpret_cast<const char*>(&word), 4);
}

// A file of 3 rows (STID, STD2) and 3 columns (GVCD, GPM1 .. GPM3, DATE)
// with one type 1 part.
DmSpec station_file() {
    DmSpec s;
    s.row_keys = {"STID", "STD2"};
    s.col_keys = {"GVCD", "GPM1", "GPM2", "GPM3", "DATE"};
    for (const char* id : {"KABC", "KDEF", "KGHI"})
        s.rows.push_back(Header{1, {cw(id), cw("XY")}});
    // The first key is a number in columns 1 and 3 but text in column 2, and the name in column 2
    // runs on over three keys. The date 9999 in column 2 serves the test of a file's own missing
    // value.
    s.cols = {Header{1, {iw(1), cw("TMPK"), cw("    "), cw("    "), iw(240304)}},
              Header{1, {cw("PRES"), cw("HGHT"), cw("ABCD"), cw("EFGH"), iw(9999)}},
              Header{1, {iw(6), cw("RELH"), cw(""), cw(""), iw(-9999)}}};
    s.parts = {Part{"SFDT", 1, 1, {}}};
    return s;
}

} // namespace

TEST_F(DmAccess, LabelsAndMachineKinds) {
    // The whole label of 28 characters must match, including its case and its last blank. The
    // first two cases are wrong in one character each, the 22nd and the 28th.
    struct Case {
        const char* what;
        std::string label;
        int32_t kind;
        bool big_endian;
        nimbo::GempakStatus status;
    } cases[] = {
        {"lower-case letter", "GEMPAK DATA MANAGEMENt FILE ", 7, false, nimbo::kDmNoLabel},
        {"no trailing blank", "GEMPAK DATA MANAGEMENT FILEX", 7, false, nimbo::kDmNoLabel},
        {"big-endian kind 3", "GEMPAK DATA MANAGEMENT FILE ", 3, true, nimbo::kNoFailure},
        {"little-endian kind 10", "GEMPAK DATA MANAGEMENT FILE ", 10, false, nimbo::kNoFailure},
        {"VAX kind 2", "GEMPAK DATA MANAGEMENT FILE ", 2, false, nimbo::kNoFailure},
        {"kind 12 written big-endian", "GEMPAK DATA MANAGEMENT FILE ", 12, true, nimbo::kNoFailure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DmSpec s = station_file();
        s.label = c.label;
        s.kind = c.kind;
        s.big_endian = c.big_endian;
        const auto o = write_and_open_dm(s);
        EXPECT_EQ(o.status, c.status);
        if (c.status != nimbo::kNoFailure) {
            // A failed open reports no rows. The checks further down describe an open file, so
            // they are skipped.
            EXPECT_EQ(o.nrow, 0);
            continue;
        }
        EXPECT_EQ(o.iftype, 3);
        EXPECT_EQ(o.nrow, 3);
        EXPECT_EQ(o.ncol, 3);
        // The table keeps the kind of the machine that wrote the file, whatever machine reads it.
        EXPECT_EQ(DMTBLK.file(1).kind, c.kind);
    }
    // A file that is not one at all, and one that does not exist.
    const auto p = folder_.write("junk.grd", "GEMPAK");
    // Six bytes are too few for the label. This is still reported as a file without a label, while
    // a name that does not exist cannot be opened at all.
    EXPECT_EQ(nimbo::testing::open_dm(p).status, nimbo::kDmNoLabel);
    EXPECT_EQ(nimbo::testing::open_dm(folder_.path() / "none.grd").status, nimbo::kDmCannotOpen);
    // A pipe or a folder at the name: refused at once, as no file.
    const std::filesystem::path pipe = folder_.path() / "pipe.grd";
    // Opening a pipe for reading normally waits until something writes to it. The time limit below
    // turns such a wait into a failed test instead of a hanging one.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directories(folder_.path() / "folder.grd");
    for (const std::filesystem::path& at : {pipe, folder_.path() / "folder.grd"}) {
        nimbo::testing::Opened o;
        ASSERT_TRUE(nimbo::testing::ends_within(std::chrono::seconds(20), [&] {
            o = nimbo::testing::open_dm(at);
        })) << at;
        EXPECT_EQ(o.status, nimbo::kDmCannotOpen) << at;
    }
}

TEST_F(DmAccess, BigEndianKeysKeepTheirTexts) {
    DmSpec s = station_file();
    s.kind = 3;
    s.big_endian = true;
    ASSERT_EQ(write_and_open_dm(s).status, nimbo::kNoFailure);
    std::array<int32_t, 5> keys{};
    nimbo::GempakStatus ier;
    DM_RCLH(1, 1, keys, ier);
    ASSERT_EQ(ier, nimbo::kNoFailure);
    EXPECT_EQ(keys[0], 1); // a vertical-coordinate number
    EXPECT_EQ(text(keys[1]), "TMPK");
    EXPECT_EQ(keys[4], 240304);
    // The same key was the number 1 in column 1 and is the text PRES here. The bytes of a number
    // must be reversed and those of a text kept, so the reader has to decide word by word.
    DM_RCLH(1, 2, keys, ier);
    EXPECT_EQ(text(keys[0]), "PRES");
    EXPECT_EQ(text(keys[1]) + text(keys[2]) + text(keys[3]), "HGHTABCDEFGH");
    DM_RCLH(1, 3, keys, ier);
    EXPECT_EQ(keys[0], 6);
    // Station keys of the rows, found by their texts.
    int32_t row = 0;
    // Positions in a header count from 1, and the values are compared as raw words, so short texts
    // are padded with blanks to four characters. All three rows hold XY, which leaves the station
    // name to pick row 2.
    const int32_t loc[] = {1, 2};
    int32_t val[] = {0, 0};
    std::memcpy(&val[0], "KDEF", 4);
    std::memcpy(&val[1], "XY  ", 4);
    DM_SRCH(1, "ROW", loc, val, row, ier);
    EXPECT_EQ(ier, nimbo::kNoFailure);
    EXPECT_EQ(row, 2);
}

TEST_F(DmAccess, OwnMissingValuesAndUnknownKinds) {
    DmSpec s = station_file();
    // The file declares its own missing values. On reading they become -9999, in keys, record
    // headers and data alike.
    s.missing_int = 9999;
    s.missing_real = -1.0e30f;
    // The second value is already -9999 and must stay so; the 5 must come through unchanged.
    const float data[] = {-1.0e30f, -9999.0f, 5.0f, -1.0e30f};
    s.records = {Record{1, 1, 1, {iw(9999)}, reals(data)}};
    ASSERT_EQ(write_and_open_dm(s).status, nimbo::kNoFailure);
    std::array<int32_t, 5> keys{};
    nimbo::GempakStatus ier;
    DM_RCLH(1, 2, keys, ier);
    EXPECT_EQ(keys[4], -9999);
    auto g = read_grid(1, 16, 1, "SFDT");
    ASSERT_EQ(g.status, nimbo::kNoFailure);
    EXPECT_EQ(g.header[0], -9999);
    EXPECT_EQ(g.values, (std::vector<float>{-9999.0f, -9999.0f, 5.0f, -9999.0f}));

    // Packed words are bit strings: a word equal to the missing integer
    // keeps its bits.
    DmSpec grid = one_grid(2, 1, pack_grib(std::vector<uint32_t>{0, 9999}, 16, 0.0f, 1.0f, 0));
    // The two packed values 0 and 9999 take 16 bits each and share one 32-bit word. Read as an
    // integer that word is 9999, so replacing missing values before unpacking would damage the
    // grid.
    grid.missing_int = 9999;
    ASSERT_EQ(write_and_open_dm(grid).status, nimbo::kNoFailure);
    g = read_grid(1);
    ASSERT_EQ(g.status, nimbo::kNoFailure);
    EXPECT_EQ(g.values, (std::vector<float>{0.0f, 9999.0f}));

    // Kind 12: integers read byte-reversed (this file was written that
    // way), reals refused.
    s = station_file();
    s.kind = 12;
    s.big_endian = true;
    s.file_headers = {FileHeader{"NAVB", 1, {rw(1.0f), cw("LCC"), rw(2.0f)}}};
    s.records = {Record{1, 1, 1, {iw(77)}, reals(data)}};
    ASSERT_EQ(write_and_open_dm(s).status, nimbo::kNoFailure);
    g = read_grid(1, 16, 1, "SFDT");
    EXPECT_EQ(g.status, nimbo::kDmBadMachineKind);
    EXPECT_EQ(g.count, 0);
    std::array<float, 2> r{};
    // This address holds the first value of NAVB. DM_RFLT reports the kind but still hands over
    // the word, byte-reversed and not converted, so the bits are compared and not the numbers.
    DM_RFLT(1, DMTBLK.file(1).label.pfhdr + 4, r, ier);
    EXPECT_EQ(ier, nimbo::kDmBadMachineKind);
    EXPECT_EQ(std::bit_cast<uint32_t>(r[0]), nimbo::dm::swap4(std::bit_cast<uint32_t>(1.0f)));
    std::array<float, 8> navb{};
    int32_t n = 0;
    // The header reader refuses the same data with a count of 0, so a caller that goes by the
    // count uses none of it.
    DM_RFHR(1, "NAVB", navb, n, ier);
    EXPECT_EQ(ier, nimbo::kDmBadMachineKind);
    EXPECT_EQ(n, 0);
}

TEST_F(DmAccess, VaxRealConversion) {
    // 1.0, -2.5, 0.15625 in VAX F-floating, a zero exponent and exponents 1
    // and 2, which have no IEEE single-precision value.
    const unsigned char bytes[][4] = {{0x80, 0x40, 0, 0}, {0x20, 0xc1, 0, 0}, {0x20, 0x3f, 0, 0},
                                      {0x00, 0x00, 1, 2}, {0x80, 0x00, 0, 0}, {0x00, 0x01, 0, 0}};
    std::array<int32_t, 6> words{};
    for (std::size_t k = 0; k < 6; ++k)
        std::memcpy(&words[k], bytes[k], 4);
    std::array<float, 6> out{};
    // For the same value a VAX exponent is 2 higher than the IEEE one: 1.0 is stored with 129
    // instead of 127. Exponents 1 and 2 would become -1 and 0, so these numbers come out as zero,
    // as does anything with exponent 0, even when its other bits are set.
    MV_VE32(6, words, out);
    EXPECT_EQ(out, (std::array<float, 6>{1.0f, -2.5f, 0.15625f, 0.0f, 0.0f, 0.0f}));
    std::array<int32_t, 3> back{};
    // Only the first three go back, because the zeros no longer hold their former bits.
    EXPECT_EQ(MV_EV32(3, std::span(out).first(3), back), 0);
    EXPECT_EQ(back, (std::array<int32_t, 3>{words[0], words[1], words[2]}));
    // The IEEE exponent of 3.0e38 is 254. Adding 2 gives 256, which does not fit in eight bits, so
    // the result is 1 instead of 0.
    const float big[] = {3.0e38f};
    EXPECT_EQ(MV_EV32(1, big, back), 1);
}

TEST_F(DmAccess, BlockCacheAndReadsPastTheEnd) {
    // Block 1 of the first file is cached when the second one is opened
    // under the same number.
    ASSERT_EQ(write_and_open_dm(station_file(), "a.grd").status, nimbo::kNoFailure);
    // One column fewer makes a stale block visible: if block 1 of a.grd were still used, the count
    // would be 3.
    DmSpec other = station_file();
    other.cols.pop_back();
    const auto o = write_and_open_dm(other, "b.grd");
    ASSERT_EQ(o.status, nimbo::kNoFailure);
    EXPECT_EQ(o.ncol, 2);

    const int64_t words = DMTBLK.file(1).words;
    std::array<int32_t, 4> w{1, 1, 1, 1};
    nimbo::GempakStatus ier;
    // The second pass repeats the reads, so an answer that comes from the cache must be the same
    // as the first one.
    for (int pass = 0; pass < 2; ++pass) {
        DM_RINT(1, words + 1, w, ier);
        EXPECT_EQ(ier, nimbo::kDmOutsideFile);
        // The words held 1 at the start. A read that lies wholly outside the file sets them to
        // zero.
        EXPECT_EQ(w, (std::array<int32_t, 4>{}));
        DM_RINT(1, words - 1, w, ier); // runs past the end
        EXPECT_EQ(ier, nimbo::kDmOutsideFile);
    }
    // Addresses count from 1, so four words from words - 3 end exactly on the last word of the
    // file. Address 0 lies before the first one.
    DM_RINT(1, words - 3, w, ier);
    EXPECT_EQ(ier, nimbo::kNoFailure);
    DM_RINT(1, 0, w, ier);
    EXPECT_EQ(ier, nimbo::kDmOutsideFile);
    DM_RINT(9, 1, w, ier);
    EXPECT_EQ(ier, nimbo::kDmBadFileNumber);

    // Closing forgets the cached blocks and the file.
    DM_CLOS(1, ier);
    EXPECT_EQ(ier, nimbo::kNoFailure);
    // Number 1 is still a valid file number, but nothing is open under it, so every address is
    // outside. Number 9 above is refused as a number.
    DM_RINT(1, 1, w, ier);
    EXPECT_EQ(ier, nimbo::kDmOutsideFile);
}

TEST_F(DmAccess, UnitsAreGivenBack) {
    // Twelve files one after another, with failed opens between them.
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        // The loop makes 24 opens, far more than the units that can be handed out at once, so a
        // unit kept by a failed or a replaced open would soon be felt.
        EXPECT_EQ(nimbo::testing::open_dm(folder_.path() / "missing.grd").status,
                  nimbo::kDmCannotOpen);
        EXPECT_EQ(write_and_open_dm(station_file(), "f" + std::to_string(k) + ".grd").status,
                  nimbo::kNoFailure);
    }
    // Nine units can still be taken after the loop, and the tenth request gives -1. Looking at the
    // status of the ninth is enough, since none is given back in between.
    int32_t lun = 0;
    nimbo::GempakStatus ier;
    for (int k = 0; k < 9; ++k)
        FL_GLUN(lun, ier);
    EXPECT_EQ(ier, nimbo::kNoFailure);
    FL_GLUN(lun, ier);
    EXPECT_EQ(lun, -1);
    EXPECT_EQ(ier, nimbo::kFlNoFreeUnit);

    bool exist = false;
    std::string full;
    folder_.write("USER/GRID.GRD", "x");
    // The caret is dropped, the backslash separates folders, and the name is found whatever its
    // letter case. The full name has the spelling on disk.
    FL_INQR("^USER\\grid.grd", exist, full, ier);
    EXPECT_TRUE(exist);
    EXPECT_EQ(full, (folder_.path() / "USER" / "GRID.GRD").string());
    // When nothing is found, the name comes back without its caret and without a folder.
    FL_INQR("^nothing", exist, full, ier);
    EXPECT_FALSE(exist);
    EXPECT_EQ(full, "nothing");
}

TEST_F(DmAccess, WalkSearchesAndColumnHeaders) {
    DmSpec s = station_file();
    s.cols[1].flag = -9999; // a deleted column
    ASSERT_EQ(write_and_open_dm(s).status, nimbo::kNoFailure);
    int32_t row = 0, col = 0;
    nimbo::GempakStatus ier;
    std::vector<std::pair<int32_t, int32_t>> seen;
    // The walk goes through all columns of one row before the next row, and it skips column 2 in
    // each of them.
    for (DM_NEXT(1, row, col, ier); ier == nimbo::kNoFailure; DM_NEXT(1, row, col, ier))
        seen.emplace_back(row, col);
    EXPECT_EQ(ier, nimbo::kDmNoMatch);
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{
                        {1, 1}, {1, 3}, {2, 1}, {2, 3}, {3, 1}, {3, 3}}));
    // A finished walk stays finished; another call does not start it again.
    DM_NEXT(1, row, col, ier);
    EXPECT_EQ(ier, nimbo::kDmNoMatch);

    std::array<int32_t, 5> keys{};
    // Columns 0 and 4 lie outside the table of three. Column 2 is inside it but deleted, which has
    // a status of its own.
    struct Clh {
        int32_t col;
        nimbo::GempakStatus status;
    } clh[] = {{0, nimbo::kDmOutsideTable},
               {4, nimbo::kDmOutsideTable},
               {2, nimbo::kDmColumnNotInUse},
               {3, nimbo::kNoFailure}};
    for (const Clh& c : clh) {
        keys.fill(0);
        DM_RCLH(1, c.col, keys, ier);
        EXPECT_EQ(ier, c.status) << c.col;
        if (c.status != nimbo::kNoFailure) {
            // A failed read overwrites the zeros with -9999 in all five keys, so values from an
            // earlier call cannot be taken for this column's.
            EXPECT_EQ(keys, (std::array<int32_t, 5>{-9999, -9999, -9999, -9999, -9999}));
        }
    }

    // Searches by key: the deleted column is never found.
    struct Srch {
        // The type must be ROW or COL in capitals, and a position beyond the five column keys
        // matches nothing. These cases end like a plain failed search, with 0 found.
        const char* type;
        int32_t loc, val, found;
        nimbo::GempakStatus status;
    } srch[] = {{"COL", 5, 240304, 1, nimbo::kNoFailure}, {"COL", 5, 9999, 0, nimbo::kDmNoMatch},
                {"col", 5, 240304, 0, nimbo::kDmNoMatch}, {"ROW", 2, 0, 0, nimbo::kDmNoMatch},
                {"COL", 6, 1, 0, nimbo::kDmNoMatch},      {"TAB", 1, 1, 0, nimbo::kDmNoMatch}};
    for (const Srch& c : srch) {
        // Starting from -1 shows that DM_SRCH itself writes the 0.
        int32_t found = -1;
        const int32_t loc[] = {c.loc}, val[] = {c.val};
        DM_SRCH(1, c.type, loc, val, found, ier);
        EXPECT_EQ(ier, c.status) << c.type << c.loc;
        EXPECT_EQ(found, c.found);
    }

    std::string type;
    int32_t loc = 0;
    DM_FKEY(1, "STD2", type, loc, ier);
    EXPECT_EQ(type + std::to_string(loc), "ROW2");
    DM_FKEY(1, "DATE", type, loc, ier);
    EXPECT_EQ(type + std::to_string(loc), "COL5");
    DM_FKEY(1, "NONE", type, loc, ier);
    EXPECT_EQ(ier, nimbo::kDmNoSuchKey);
}

TEST_F(DmAccess, PrimarySearchByTime) {
    std::vector<Grid> grids;
    for (int k = 0; k < 6; ++k) {
        Grid g;
        g.kx = 2;
        g.ky = 1;
        // Odd k gets the date that is searched for, which makes columns 2, 4 and 6. Column 4, from
        // k = 3, is deleted, so the search must give 2 and 6.
        g.time1 = {k % 2 ? 240304 : 240305, 0};
        g.level1 = 100 * k;
        g.deleted = k == 3;
        g.data = pack_none(std::vector<float>{1, 2});
        grids.push_back(g);
    }
    ASSERT_EQ(write_and_open_dm(grid_file(grids)).status, nimbo::kNoFailure);
    const nimbo::C4 names[] = {"GDT1", "GTM1"};
    // The limits belong to the names by position, and both ends are included: equal limits select
    // exactly one date and time.
    const int32_t low[] = {240304, 0}, high[] = {240304, 0};
    int32_t row = 0, col = 0;
    nimbo::GempakStatus ier;
    DM_PSRC(1, names, low, high, ier);
    ASSERT_EQ(ier, nimbo::kNoFailure);
    std::vector<int32_t> cols;
    for (DM_NEXT(1, row, col, ier); ier == nimbo::kNoFailure; DM_NEXT(1, row, col, ier))
        cols.push_back(col);
    EXPECT_EQ(cols, (std::vector<int32_t>{2, 6}));
    bool pass = true;
    // Column 4 has a date within the limits and still fails, because it is deleted.
    DM_COND(1, 0, 1, 4, pass, ier);
    EXPECT_FALSE(pass);

    const nimbo::C4 bad[] = {"GDT1", "XXXX"};
    // One unknown name makes the whole search fail and also switches off the search set before. An
    // empty list of names is refused in the same way.
    DM_PSRC(1, bad, low, high, ier);
    EXPECT_EQ(ier, nimbo::kDmNoSuchKey);
    EXPECT_FALSE(DMTBLK.file(1).search.on);
    DM_PSRC(1, std::span<const nimbo::C4>{}, low, high, ier);
    EXPECT_EQ(ier, nimbo::kDmNoSuchKey);
    // With the search off the walk takes every grid in use again.
    DM_BEGS(1, ier);
    cols.clear();
    for (DM_NEXT(1, row, col, ier); ier == nimbo::kNoFailure; DM_NEXT(1, row, col, ier))
        cols.push_back(col);
    EXPECT_EQ(cols, (std::vector<int32_t>{1, 2, 3, 5, 6}));
}

TEST_F(DmAccess, FileHeadersAndParts) {
    DmSpec s = station_file();
    Words navb = {rw(2.0f), cw("LCC"), rw(1.0f)};
    // The 178 words are more than the room of 100 in the first case below.
    navb.resize(178, rw(7.5f));
    // ANLB is given 4 as its last value but holds one word, and DM_RFHR must report 1, the words
    // that are really there.
    s.file_headers = {FileHeader{"NAVB", 1, navb}, FileHeader{"ANLB", 1, {rw(3.0f)}, 4},
                      FileHeader{"INTS", 4, {iw(1)}}, FileHeader{"EMPT", 1, {}, 3}};
    // A second part named SFDT, with a header length of 7 and two parameters, can be told apart
    // from the first, which has length 1 and no parameters.
    s.parts.push_back(Part{"SFDT", 7, 1, {Param{"TMPK"}, Param{"DWPT"}}});
    s.big_endian = true;
    s.kind = 5;
    ASSERT_EQ(write_and_open_dm(s).status, nimbo::kNoFailure);
    std::array<float, 256> room{};
    int32_t n = 0;
    nimbo::GempakStatus ier;
    struct Case {
        const char* name;
        std::size_t room;
        nimbo::GempakStatus status;
        int32_t count;
    } cases[] = {
        {"NAVB", 100, nimbo::kDmNoRoom, 0},        {"NAVB", 256, nimbo::kNoFailure, 178},
        {"ANLB", 8, nimbo::kNoFailure, 1},         {"INTS", 8, nimbo::kDmWrongDataType, 0},
        {"EMPT", 8, nimbo::kDmEmptyFileHeader, 0}, {"NONE", 8, nimbo::kDmNoSuchFileHeader, 0}};
    for (const Case& c : cases) {
        // A header that does not fit is refused and not cut short. The count must be 0 after any
        // failure, although n still holds the result of the case before.
        DM_RFHR(1, c.name, std::span(room).first(c.room), n, ier);
        EXPECT_EQ(ier, c.status) << c.name;
        EXPECT_EQ(n, c.count) << c.name;
    }
    DM_RFHR(1, "NAVB", room, n, ier);
    EXPECT_EQ(room[0], 2.0f);
    // A header of reals can carry text. It is left as it was written even though the numbers
    // around it are byte-swapped.
    EXPECT_EQ(text(std::bit_cast<int32_t>(room[1])), "LCC ");
    EXPECT_EQ(room[177], 7.5f);

    // The last part of a name.
    nimbo::dm::DmPart part;
    DM_PART(1, "SFDT", part, ier);
    EXPECT_EQ(ier, nimbo::kNoFailure);
    EXPECT_EQ(part.lenhdr, 7);
    EXPECT_EQ(part.nparm, 2);
    EXPECT_EQ(part.params[1], "DWPT");
    DM_PART(1, "GRID", part, ier);
    EXPECT_EQ(ier, nimbo::kDmNoSuchPart);
}
