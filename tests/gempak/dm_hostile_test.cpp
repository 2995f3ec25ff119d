// Damaged and hostile files: every count, pointer and length the reader
// trusts, one row each. Each gives a negative status, reads nothing outside
// the file and writes nothing outside the caller's room (the sanitizer build
// watches the latter).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "dm_support.h"
#include "gempak/records.h"
#include "grib2make/grib2make.h"
#include "support/fixtures.h"

using namespace nimbo::gempakwriter;
using nimbo::testing::one_grid;
using nimbo::testing::read_grid;
using nimbo::testing::write_and_open_dm;

namespace {

class DmHostile : public nimbo::testing::NimboTest {};

const std::vector<uint32_t> kSix{1, 2, 3, 4, 5, 6};

// A sound GRIB2 message of 2 x 3 points (six, as a grid of 3 x 2 has).
std::vector<unsigned char> tall_message() {
    return nimbo::grib2make::simple_message(2, 3, 1.0f, 0, 0, 8, kSix);
}

} // namespace

TEST_F(DmHostile, EveryDamageGivesANegativeStatus) {
    struct Case {
        const char* what;
        std::function<void(DmSpec&)> damage;
        int32_t open_status, read_status;
        std::size_t room = 1 << 16;
    } cases[] = {
        {"rows and columns above the table",
         [](DmSpec& s) { s.label_words[11] = 16001, s.label_words[15] = 16000; }, -34, 0},
        {"negative column count", [](DmSpec& s) { s.label_words[15] = -1; }, -34, 0},
        {"13 row keys", [](DmSpec& s) { s.label_words[12] = 13; }, -34, 0},
        {"13 column keys", [](DmSpec& s) { s.label_words[16] = 13; }, -34, 0},
        {"21 parts", [](DmSpec& s) { s.label_words[19] = 21; }, -34, 0},
        {"11 file headers", [](DmSpec& s) { s.label_words[9] = 11; }, -34, 0},
        {"63 free entries", [](DmSpec& s) { s.nfree = 63; }, -34, 0},
        {"45 parameters", [](DmSpec& s) { s.parts[0].params.resize(45, Param{"X"}); }, -34, 0},
        {"negative header length", [](DmSpec& s) { s.parts[0].lenhdr = -2; }, -34, 0},
        {"negative file header length", [](DmSpec& s) { s.file_headers[0].declared = -300; }, -34,
         0},
        {"header table past the end", [](DmSpec& s) { s.label_words[14] = 1 << 30; }, -7, 0},
        {"key names past the end", [](DmSpec& s) { s.label_words[17] = 1 << 30; }, -7, 0},
        {"part table before the file", [](DmSpec& s) { s.label_words[20] = -5; }, -7, 0},
        {"file cut inside the headers", [](DmSpec& s) { s.truncate = 513 * 4; }, -7, 0},
        {"packed part of 0 bits",
         [](DmSpec& s) {
             s.parts.push_back(Part{"PACK", 0, 4, {Param{"A", 0, 0, 0}}});
         },
         -16, 0},
        {"data pointers past the end", [](DmSpec& s) { s.label_words[23] = 1 << 30; }, 0, -7},
        {"record pointer past the end", [](DmSpec& s) { s.records[0].pointer = 1 << 29; }, 0, -7},
        {"record pointer before the file", [](DmSpec& s) { s.records[0].pointer = -40; }, 0, -7},
        {"record longer than the file", [](DmSpec& s) { s.records[0].length = 100000; }, 0, -34},
        {"record above 10,000,000 words", [](DmSpec& s) { s.records[0].length = 10000001; }, 0,
         -34},
        {"record no longer than its header", [](DmSpec& s) { s.records[0].length = 2; }, 0, -15},
        {"file cut inside the record",
         [](DmSpec& s) {
             Layout l;
             build(s, &l);
             s.truncate = (int64_t{l.records[0]} + 2) * 4;
         },
         0, -34},
        {"points above KX x KY",
         [](DmSpec& s) { s.records[0].data = pack_grib(kSix, 8, 0, 1, 0, 7); }, 0, -18},
        {"points below KX x KY",
         [](DmSpec& s) { s.records[0].data = pack_grib(kSix, 8, 0, 1, 0, 5); }, 0, -31},
        {"negative point count",
         [](DmSpec& s) { s.records[0].data = pack_grib(kSix, 8, 0, 1, 0, -6); }, 0, -18},
        {"bit string too short",
         [](DmSpec& s) {
             s.records[0].data = pack_grib(kSix, 8, 0, 1, 0);
             s.records[0].data[3] = iw(6), s.records[0].data[1] = iw(30);
         },
         0, -31},
        {"NMC words too few",
         [](DmSpec& s) {
             s.records[0].data = pack_nmc(std::vector<int16_t>{1, 2}, 0, 1, 6);
         },
         0, -31},
        {"no points per row",
         [](DmSpec& s) { s.records[0].data = pack_dif(kSix, 8, 0, 0, 1, 1, 0); }, 0, -31},
        {"negative points per row",
         [](DmSpec& s) { s.records[0].data = pack_dif(kSix, 8, 0, -3, 1, 1, 0); }, 0, -31},
        {"difference rows of 1 for KX 3",
         [](DmSpec& s) { s.records[0].data = pack_dif(kSix, 8, 0, 1, 1, 1, 0); }, 0, -31},
        {"GRIB reference not a number",
         [](DmSpec& s) { s.records[0].data = pack_grib(kSix, 8, NAN, 1.0f, 0); }, 0, -12},
        {"GRIB values beyond single precision",
         [](DmSpec& s) { s.records[0].data = pack_grib(kSix, 8, 0.0f, 1e38f, 0); }, 0, -31},
        {"no value a number",
         [](DmSpec& s) { s.records[0].data = pack_none(std::vector<float>(6, NAN)); }, 0, -31},
        {"packing record longer than its record",
         [](DmSpec& s) {
             s.records[0].data = {iw(3), iw(8), iw(0)};
         },
         0, -31},
        {"KX x KY above the caller's room", [](DmSpec&) {}, 0, -18, 5},
        {"negative KX", [](DmSpec& s) { s.records[0].header[0] = iw(-3); }, 0, -31},
        {"huge KX x KY",
         [](DmSpec& s) {
             s.records[0].header = {iw(1 << 30), iw(1 << 30)};
         },
         0, -18},
        {"GRIB2 message of garbage",
         [](DmSpec& s) {
             s.records[0].data =
                 pack_grib2(std::vector<unsigned char>(40, 0xff), 0, 3, 2, 0x40, -9999);
         },
         0, -31},
        {"GRIB2 of another size",
         [](DmSpec& s) {
             s.records[0].data =
                 pack_grib2(std::vector<unsigned char>(40, 0), 0, 30, 20, 0x40, -9999);
         },
         0, -31},
        {"type 1 record above the room", [](DmSpec& s) { s.parts[0].type = 1; }, 0, -18, 3},
        // Sizes that agree in count only: read, every row would be shifted.
        {"two negative sides", [](DmSpec& s) { s.records[0].header = {iw(-3), iw(-2)}; }, 0,
         -31},
        {"GRIB2 packing record of 2 x 3 under a header of 3 x 2",
         [](DmSpec& s) {
             s.records[0].data = pack_grib2(tall_message(), 0, 2, 3, 0x40, -9999);
         },
         0, -31},
        {"GRIB2 message of rows of 2 for KX 3",
         [](DmSpec& s) {
             s.records[0].data = pack_grib2(tall_message(), 0, 3, 2, 0x40, -9999);
         },
         0, -31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DmSpec spec = one_grid(3, 2, pack_grib(kSix, 8, 0.0f, 1.0f, 0));
        c.damage(spec);
        const auto o = write_and_open_dm(spec);
        EXPECT_EQ(o.status, c.open_status);
        if (o.status != 0) {
            // A refused file leaves nothing behind to read.
            EXPECT_EQ(DMTBLK.file(1).unit, 0);
            EXPECT_EQ(read_grid(1).status, -9);
            continue;
        }
        const auto g = read_grid(1, c.room);
        EXPECT_EQ(g.status, c.read_status);
        if (c.read_status != 0) {
            EXPECT_EQ(g.count, 0);
        }
    }
}
