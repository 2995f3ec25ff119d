// A bounded, reproducible fuzz run of the converters' message target without
// libFuzzer: seeds are messages of each packing made with ecCodes and every
// message of the GRIB files given. Besides the common mutations, damage
// near the heads of the sections and cuts that keep the message's length
// word and "7777" true, so that inputs get past the framing to the checks
// behind it.
//   grib_message_fuzz_run [--seconds N] [--seed S] [--write-seeds DIR] [FILE|DIR ...]
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gempak/fuzz/fuzz_driver.h"
#include "gribframe.h"
#include "gribmake.h"

namespace fs = std::filesystem;
using nimbo::fuzz::Bytes;

namespace {

std::vector<Bytes> made() {
    using namespace nimbo::converters;
    std::vector<Bytes> out;
    for (const char* packing : {"grid_simple", "grid_complex", "grid_complex_spatial_differencing",
                                "grid_jpeg", "grid_png"})
        for (const bool undefined : {false, true}) {
            LatLonMessage m;
            m.packing = packing;
            m.value = [undefined](double lat, double lon) {
                return undefined && lat < 0 && lon < 5 ? kUndefined : 280 + lat * 0.2 + lon;
            };
            out.push_back(make_latlon_message(m));
        }
    return out;
}

void add_file(const fs::path& p, std::vector<Bytes>& seeds) {
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return;
    nimbo::converters::GribFileReader reader(f);
    Bytes m;
    std::string why;
    while (reader.next(m, why) == nimbo::converters::GribFileReader::Result::Message)
        seeds.push_back(m);
    std::fclose(f);
}

// Octets changed among the first 256 (where the section heads of most
// messages lie) or the message cut short, its length word and "7777" then
// made true.
void damage_in_frame(Bytes& b, std::mt19937_64& rng) {
    if (b.size() < 24 || b[7] != 2) return;
    if (rng() % 3 == 0) {
        b.resize(20 + nimbo::fuzz::pick(rng, b.size() - 20));
    } else {
        b.resize(b.size() - 4);
        for (int n = 1 + static_cast<int>(rng() % 3); n > 0; --n) {
            const std::size_t at =
                16 + nimbo::fuzz::pick(rng, std::min<std::size_t>(b.size(), 256) - 16);
            b[at] = rng() % 2 ? static_cast<unsigned char>(rng()) : b[at] ^ (1u << (rng() % 8));
        }
    }
    b.insert(b.end(), {'7', '7', '7', '7'});
    for (int k = 0; k < 8; ++k)
        b[8 + static_cast<std::size_t>(k)] =
            static_cast<unsigned char>((b.size() >> (8 * (7 - k))) & 0xFF);
}

} // namespace

int main(int argc, char** argv) {
    nimbo::fuzz::Run r;
    r.name = "grib message fuzz";
    r.header = 16; // section 0
    r.add_file = add_file;
    r.wanted = [](const fs::path& p) {
        return p.extension() != ".xz" && p.extension() != ".md" && p.extension() != ".degrib2";
    };
    r.small = [](const Bytes& s) { return s.size() < 65536; };
    r.extra = damage_in_frame;
    return nimbo::fuzz::run(r, made(), argc, argv);
}
