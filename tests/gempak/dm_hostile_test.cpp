// Damaged and hostile files: every count, pointer and length the reader
// trusts, one row each. Each gives a negative status, reads nothing outside
// the file and writes nothing outside the caller's room (the sanitizer build
// watches the latter).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include "dm_support.h"
#include "gempak/dm/tables.h"
#include "gempak/records.h"
#include "grib2make/grib2make.h"
#include "support/fixtures.h"

using namespace nimbo::gempakwriter;
using nimbo::testing::one_grid;
using nimbo::testing::read_grid;
using nimbo::testing::write_and_open_dm;

namespace {

// Starts from a sound file of one 3 x 2 grid, damages its description in one respect per table
// row, writes it to disk, then opens and reads it through the real entry points. Part of the
// damage is refused at the open; the rest passes the open and is refused when the record is read,
// so a row names a status for both steps. Reading goes through file number 1 of the shared table
// DMTBLK, which the open has to fill first. The second test drives the file handle DmUnit alone,
// on a link, a pipe and a folder.
class DmHostile : public nimbo::testing::NimboTest {};

// Values for the six points of a 3 x 2 grid. They fit in 8 bits, so six of them make a string of
// 48 bits, which takes two words.
const std::vector<uint32_t> kSix{1, 2, 3, 4, 5, 6};

// A sound GRIB2 message of 2 x 3 points (six, as a grid of 3 x 2 has).
std::vector<unsigned char> tall_message() {
    // Rows of 2, three of them: the count of six agrees with the sound grid, so a check of the
    // count alone cannot tell the two shapes apart.
    return nimbo::grib2make::simple_message(2, 3, 1.0f, 0, 0, 8, kSix);
}

} // namespace

// A row is one kind of damage with the status it must give. The damage is done to the description
// before writing, so the reader meets it as bytes on disk.
TEST_F(DmHostile, EveryDamageGivesANegativeStatus) {
    struct Case {
        const char* what;
        // Changes the sound description in place; an empty function leaves the file sound, for the
        // row where only the caller's room is too small.
        std::function<void(DmSpec&)> damage;
        // An open_status of kNoFailure means that the damage shows only on reading. For a file
        // refused at the open, read_status is not looked at.
        nimbo::GempakStatus open_status, read_status;
        // Values the caller has room for. 65536 is ample for six points; two rows lower it, to 5
        // and 3, to make the room itself the limit.
        std::size_t room = 1 << 16;
    } cases[] = {
        {"rows and columns above the table",
         [](DmSpec& s) { s.label_words[11] = 16001, s.label_words[15] = 16000; },
         nimbo::kDmBadCount, nimbo::kNoFailure},
        {"negative column count", [](DmSpec& s) { s.label_words[15] = -1; }, nimbo::kDmBadCount,
         nimbo::kNoFailure},
        {"13 row keys", [](DmSpec& s) { s.label_words[12] = 13; }, nimbo::kDmBadCount,
         nimbo::kNoFailure},
        {"13 column keys", [](DmSpec& s) { s.label_words[16] = 13; }, nimbo::kDmBadCount,
         nimbo::kNoFailure},
        {"21 parts", [](DmSpec& s) { s.label_words[19] = 21; }, nimbo::kDmBadCount,
         nimbo::kNoFailure},
        {"11 file headers", [](DmSpec& s) { s.label_words[9] = 11; }, nimbo::kDmBadCount,
         nimbo::kNoFailure},
        {"63 free entries", [](DmSpec& s) { s.nfree = 63; }, nimbo::kDmBadCount, nimbo::kNoFailure},
        {"45 parameters", [](DmSpec& s) { s.parts[0].params.resize(45, Param{"X"}); },
         nimbo::kDmBadCount, nimbo::kNoFailure},
        {"negative header length", [](DmSpec& s) { s.parts[0].lenhdr = -2; }, nimbo::kDmBadCount,
         nimbo::kNoFailure},
        {"negative file header length", [](DmSpec& s) { s.file_headers[0].declared = -300; },
         nimbo::kDmBadCount, nimbo::kNoFailure},
        {"header table past the end", [](DmSpec& s) { s.label_words[14] = 1 << 30; },
         nimbo::kDmOutsideFile, nimbo::kNoFailure},
        {"key names past the end", [](DmSpec& s) { s.label_words[17] = 1 << 30; },
         nimbo::kDmOutsideFile, nimbo::kNoFailure},
        {"part table before the file", [](DmSpec& s) { s.label_words[20] = -5; },
         nimbo::kDmOutsideFile, nimbo::kNoFailure},
        {"file cut inside the headers", [](DmSpec& s) { s.truncate = 513 * 4; },
         nimbo::kDmOutsideFile, nimbo::kNoFailure},
        {"packed part of 0 bits",
         [](DmSpec& s) {
             // A second part of type 4 whose only parameter has 0 bits, a width DP_SETP refuses.
             // The open must fail for it although the record to be read belongs to another part.
             s.parts.push_back(Part{"PACK", 0, 4, {Param{"A", 0, 0, 0}}});
         },
         nimbo::kDmPackingNotSetUp, nimbo::kNoFailure},
        {"data pointers past the end", [](DmSpec& s) { s.label_words[23] = 1 << 30; },
         nimbo::kNoFailure, nimbo::kDmOutsideFile},
        {"record pointer past the end", [](DmSpec& s) { s.records[0].pointer = 1 << 29; },
         nimbo::kNoFailure, nimbo::kDmOutsideFile},
        {"record pointer before the file", [](DmSpec& s) { s.records[0].pointer = -40; },
         nimbo::kNoFailure, nimbo::kDmOutsideFile},
        {"record longer than the file", [](DmSpec& s) { s.records[0].length = 100000; },
         nimbo::kNoFailure, nimbo::kDmBadCount},
        {"record above 10,000,000 words", [](DmSpec& s) { s.records[0].length = 10000001; },
         nimbo::kNoFailure, nimbo::kDmBadCount},
        {"record no longer than its header", [](DmSpec& s) { s.records[0].length = 2; },
         nimbo::kNoFailure, nimbo::kDmNoData},
        {"file cut inside the record",
         [](DmSpec& s) {
             // Where the record lands depends on everything laid out before it, so the layout is
             // built first and the cut placed from it. The position counts words and truncate
             // counts bytes, hence the factor 4.
             Layout l;
             build(s, &l);
             s.truncate = (int64_t{l.records[0]} + 2) * 4;
         },
         nimbo::kNoFailure, nimbo::kDmBadCount},
        {"points above KX x KY",
         [](DmSpec& s) { s.records[0].data = pack_grib(kSix, 8, 0, 1, 0, 7); }, nimbo::kNoFailure,
         nimbo::kDmNoRoom},
        {"points below KX x KY",
         [](DmSpec& s) { s.records[0].data = pack_grib(kSix, 8, 0, 1, 0, 5); }, nimbo::kNoFailure,
         nimbo::kDmBadPacking},
        {"negative point count",
         [](DmSpec& s) { s.records[0].data = pack_grib(kSix, 8, 0, 1, 0, -6); }, nimbo::kNoFailure,
         nimbo::kDmNoRoom},
        {"bit string too short",
         [](DmSpec& s) {
             // Six points of 30 bits need 180 bits, so six words, while the string packed at 8
             // bits has two. The count still agrees with KX x KY, which leaves the length of the
             // string as the only thing wrong.
             s.records[0].data = pack_grib(kSix, 8, 0, 1, 0);
             s.records[0].data[3] = iw(6), s.records[0].data[1] = iw(30);
         },
         nimbo::kNoFailure, nimbo::kDpTooFewWords},
        {"NMC words too few",
         [](DmSpec& s) {
             // Six points at two to a word need three words; the two halves given fill one.
             s.records[0].data = pack_nmc(std::vector<int16_t>{1, 2}, 0, 1, 6);
         },
         nimbo::kNoFailure, nimbo::kDpTooFewWords},
        {"no points per row",
         [](DmSpec& s) { s.records[0].data = pack_dif(kSix, 8, 0, 0, 1, 1, 0); }, nimbo::kNoFailure,
         nimbo::kDmBadPacking},
        {"negative points per row",
         [](DmSpec& s) { s.records[0].data = pack_dif(kSix, 8, 0, -3, 1, 1, 0); },
         nimbo::kNoFailure, nimbo::kDmBadPacking},
        {"difference rows of 1 for KX 3",
         [](DmSpec& s) { s.records[0].data = pack_dif(kSix, 8, 0, 1, 1, 1, 0); }, nimbo::kNoFailure,
         nimbo::kDmBadPacking},
        {"GRIB reference not a number",
         [](DmSpec& s) { s.records[0].data = pack_grib(kSix, 8, NAN, 1.0f, 0); }, nimbo::kNoFailure,
         nimbo::kDmPackingNotANumber},
        {"GRIB values beyond single precision",
         [](DmSpec& s) { s.records[0].data = pack_grib(kSix, 8, 0.0f, 1e38f, 0); },
         nimbo::kNoFailure, nimbo::kDmBadPacking},
        {"no value a number",
         [](DmSpec& s) { s.records[0].data = pack_none(std::vector<float>(6, NAN)); },
         nimbo::kNoFailure, nimbo::kDmBadPacking},
        {"packing record longer than its record",
         [](DmSpec& s) {
             // Difference packing has four integers after the packing word and reals after those.
             // Here the record ends after the second integer, so taking the rest would run past
             // it.
             s.records[0].data = {iw(3), iw(8), iw(0)};
         },
         nimbo::kNoFailure, nimbo::kDmBadPacking},
        {"KX x KY above the caller's room", [](DmSpec&) {}, nimbo::kNoFailure, nimbo::kDmNoRoom, 5},
        {"negative KX", [](DmSpec& s) { s.records[0].header[0] = iw(-3); }, nimbo::kNoFailure,
         nimbo::kDmBadPacking},
        {"huge KX x KY",
         [](DmSpec& s) {
             // The product is 2 to the power 60. In 32 bits it would wrap to 0 and fit any room,
             // so kDmNoRoom comes only from a product taken in a wider type.
             s.records[0].header = {iw(1 << 30), iw(1 << 30)};
         },
         nimbo::kNoFailure, nimbo::kDmNoRoom},
        {"GRIB2 message of garbage",
         [](DmSpec& s) {
             // The packing record says 3 x 2 as the header does, so the size check passes and the
             // refusal has to come from the GRIB2 unpacker.
             s.records[0].data =
                 pack_grib2(std::vector<unsigned char>(40, 0xff), 0, 3, 2, 0x40, -9999);
         },
         nimbo::kNoFailure, nimbo::kG2Unpackable},
        {"GRIB2 of another size",
         [](DmSpec& s) {
             // The message is useless too, but kDmBadPacking and not kG2Unpackable is expected:
             // the sizes are compared before the message is unpacked.
             s.records[0].data =
                 pack_grib2(std::vector<unsigned char>(40, 0), 0, 30, 20, 0x40, -9999);
         },
         nimbo::kNoFailure, nimbo::kDmBadPacking},
        {"type 1 record above the room", [](DmSpec& s) { s.parts[0].type = 1; }, nimbo::kNoFailure,
         nimbo::kDmNoRoom, 3},
        // Sizes that agree in count only: read, every row would be shifted.
        {"two negative sides",
         [](DmSpec& s) {
             // The product of -3 and -2 is 6, the right count, so the sign of the sides has to be
             // checked before they are multiplied.
             s.records[0].header = {iw(-3), iw(-2)};
         },
         nimbo::kNoFailure, nimbo::kDmBadPacking},
        {"GRIB2 packing record of 2 x 3 under a header of 3 x 2",
         [](DmSpec& s) { s.records[0].data = pack_grib2(tall_message(), 0, 2, 3, 0x40, -9999); },
         nimbo::kNoFailure, nimbo::kDmBadPacking},
        {"GRIB2 message of rows of 2 for KX 3",
         [](DmSpec& s) { s.records[0].data = pack_grib2(tall_message(), 0, 3, 2, 0x40, -9999); },
         nimbo::kNoFailure, nimbo::kG2Unpackable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh sound file for each row, so that no damage carries over to the next: 8 bits,
        // reference 0, scale 1, no missing flag.
        DmSpec spec = one_grid(3, 2, pack_grib(kSix, 8, 0.0f, 1.0f, 0));
        c.damage(spec);
        const auto o = write_and_open_dm(spec);
        EXPECT_EQ(o.status, c.open_status);
        if (o.status != nimbo::kNoFailure) {
            // A refused file leaves nothing behind to read.
            EXPECT_EQ(DMTBLK.file(1).unit, 0);
            EXPECT_EQ(read_grid(1).status, nimbo::kDmOutsideTable);
            continue;
        }
        // Reached only when the open succeeded; the room of the row decides how many values the
        // reader may write.
        const auto g = read_grid(1, c.room);
        EXPECT_EQ(g.status, c.read_status);
        if (c.read_status != nimbo::kNoFailure) {
            // read_grid starts the count at -1, so 0 shows that the reader set it on failure and a
            // caller looping over the count touches no values.
            EXPECT_EQ(g.count, 0);
        }
    }
}

// A file opened for writing is never written through a link planted at its
// name (the file it leads to stays as it was; the name becomes a file of its
// own starting with what it held), and a pipe or a folder at the name is
// opened neither to write nor to read.
TEST_F(DmHostile, WritesNeverGoThroughWhatIsPlantedAtTheName) {
    namespace fs = std::filesystem;
    const fs::path dir = folder_.path();
    const fs::path target = dir / "elsewhere.grd", name = dir / "t.grd";
    {
        std::FILE* f = std::fopen(target.c_str(), "wb");
        std::fputs("abcdefgh", f);
        std::fclose(f);
    }
    // The name to be opened now leads to the other file, so a plain open for writing would change
    // elsewhere.grd.
    fs::create_symlink(target, name);
    nimbo::dm::DmUnit unit;
    ASSERT_TRUE(unit.open(name.c_str(), true));
    // The offset counts bytes from 0: two bytes at 2 turn "abcdefgh" into "abXYefgh" and leave the
    // rest as it was.
    EXPECT_TRUE(unit.write(2, "XY", 2));
    // Closed before the files are read back, and the same unit is used again below for the pipe
    // and the folder.
    unit.close();
    const auto text = [](const fs::path& p) {
        // Room for 16 bytes, twice what is expected, so that a file which grew would show; the
        // string is then cut to what was really read.
        std::string s(16, '\0');
        std::FILE* f = std::fopen(p.c_str(), "rb");
        s.resize(std::fread(s.data(), 1, s.size(), f));
        std::fclose(f);
        return s;
    };
    EXPECT_EQ(text(target), "abcdefgh");
    EXPECT_FALSE(fs::is_symlink(name));
    EXPECT_EQ(text(name), "abXYefgh");
    // A blocking open of a pipe for reading waits for a writer, and none ever comes here. The
    // refusal has to come without that wait, or the test would hang.
    ASSERT_EQ(::mkfifo((dir / "pipe.grd").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.grd");
    for (const char* planted : {"pipe.grd", "folder.grd"})
        for (const bool write : {true, false})
            EXPECT_FALSE(unit.open((dir / planted).c_str(), write)) << planted << " " << write;
}
