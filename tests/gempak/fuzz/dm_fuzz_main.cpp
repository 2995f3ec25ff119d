// A bounded, reproducible fuzz run of the data-management target without
// libFuzzer: seeds are files of the test-data writer (every byte order,
// packing and part type) and the GEMPAK files given.
//   dm_fuzz_run [--seconds N] [--seed S] [--write-seeds DIR] [FILE|DIR ...]
#include <cstring>
#include <filesystem>
#include <vector>

#include "gempak/fuzz/fuzz_driver.h"
#include "gempak/grib2_support.h"
#include "gempakwriter/gempakwriter.h"
#include "grib2make/grib2make.h"

namespace fs = std::filesystem;
using namespace nimbo::gempakwriter;
using nimbo::fuzz::Bytes;

namespace {

std::vector<Bytes> writer_files() {
    const std::vector<uint32_t> six{1, 2, 3, 4095, 5, 6};
    const std::vector<float> reals6{1, 2, 3, -9999, 5, 6};
    const uint32_t g2[] = {0, 1, 2, 3, 4, 5};
    const auto framed = nimbo::grib2make::simple_message(3, 2, 1.0f, 0, 0, 8, g2);
    const Words packings[] = {pack_none(reals6), pack_grib(six, 12, 250.0f, 0.5f, 1),
                              pack_nmc(std::vector<int16_t>{-1, 1, 2, 3, 4, 5}, 0.0f, 1.0f),
                              pack_dif(six, 12, 1, 3, 10.0f, 1.0f, 0.5f),
                              pack_grib2(framed, 1, 3, 2, 0x40, -9999.0f)};
    std::vector<Grid> grids;
    for (const Words& w : packings) {
        Grid g;
        g.kx = 3;
        g.ky = 2;
        g.time1 = {240304, static_cast<int32_t>(grids.size())};
        g.data = w;
        grids.push_back(g);
    }
    grids[2].deleted = true;
    // Sizes that disagree: a header of 2 x 3 for the 3 x 2 GRIB2 message and
    // its packing record; the message's rows of 2; two negative sides.
    Grid g = grids[4];
    g.kx = 2;
    g.ky = 3;
    g.time1[1] = 5;
    grids.push_back(g);
    const auto tall = nimbo::grib2make::simple_message(2, 3, 1.0f, 0, 0, 8, g2);
    g.data = pack_grib2(tall, 1, 3, 2, 0x40, -9999.0f);
    g.kx = 3;
    g.ky = 2;
    g.time1[1] = 6;
    grids.push_back(g);
    g = grids[0];
    g.kx = -2;
    g.ky = -3;
    g.time1[1] = 7;
    grids.push_back(g);
    std::vector<Bytes> out;
    struct Order {
        int32_t kind;
        bool big;
    } orders[] = {{7, false}, {3, true}, {2, false}, {11, true}};
    for (const Order& o : orders) {
        DmSpec s = grid_file(grids);
        s.kind = o.kind;
        s.big_endian = o.big;
        out.push_back(build(s));
    }
    // Station-like rows, a type 1 and a type 4 part, own missing values.
    DmSpec s;
    s.row_keys = {"STID", "STD2"};
    s.col_keys = {"DATE", "GVCD", "GPM1", "GPM2", "GPM3"};
    s.rows = {Header{1, {cw("KABC"), cw("XY")}}, Header{-9999, {cw("KDEF"), cw("")}}};
    s.cols = {Header{1, {iw(240304), cw("PRES"), cw("TMPK")}}, Header{1, {iw(9999), iw(1)}}};
    const std::vector<Param> params{{"PRES", 0, 0, 10}, {"TMPK", -1, -500, 12}, {"DWPT", 0, 0, 15}};
    s.parts = {Part{"SNDT", 1, 4, params}, Part{"SFDT", 2, 1, {}}};
    const std::vector<std::vector<uint32_t>> recs{{1, 2, 3}, {4, 5, 6}};
    s.records = {Record{1, 1, 1, {iw(1)}, pack_records(params, recs)},
                 Record{1, 2, 2, {iw(1), iw(2)}, reals(reals6)}};
    s.file_headers = {FileHeader{"NAVB", 1, {rw(1.0f), cw("CED"), rw(3.0f)}}};
    s.missing_int = 9999;
    s.missing_real = -1.0e30f;
    s.free_entries = {{100, 20}};
    out.push_back(build(s));
    s.big_endian = true;
    s.kind = 5;
    out.push_back(build(s));
    return out;
}

// Sets a word to a value the reader must survive: counts at and beyond the
// tables, pointers at the edges of the file, negatives.
void poke_word(Bytes& b, std::mt19937_64& rng) {
    if (b.size() < 4) return;
    const std::size_t nwords = b.size() / 4;
    // Mostly the label (words 8 to 31), else any word.
    const std::size_t w = (rng() % 2 && nwords > 31) ? 7 + nimbo::fuzz::pick(rng, 24)
                                                     : nimbo::fuzz::pick(rng, nwords);
    const auto words = static_cast<int32_t>(nwords);
    const int32_t values[] = {0,         1,        -1,       2,         12,        13,
                              20,        21,       44,       45,        62,        63,
                              128,       129,      32000,    32001,     words,     words + 1,
                              words - 1, 10000000, 10000001, INT32_MAX, INT32_MIN, -9999};
    int32_t v = values[nimbo::fuzz::pick(rng, std::size(values))];
    if (rng() % 2) v = static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(v)));
    std::memcpy(b.data() + 4 * w, &v, 4);
}

} // namespace

int main(int argc, char** argv) {
    nimbo::fuzz::Run r;
    r.name = "dm fuzz";
    r.header = 124; // the label
    r.add_file = [](const fs::path& p, std::vector<Bytes>& seeds) {
        seeds.push_back(nimbo::testing::read_file(p));
    };
    r.wanted = [](const fs::path& p) { return p.extension() == ".grd"; };
    r.small = [](const Bytes& s) { return s.size() <= 65536; };
    r.extra = poke_word;
    return nimbo::fuzz::run(r, writer_files(), argc, argv);
}
