// A bounded, reproducible fuzz run of the converters' message target without
// libFuzzer: seeds are messages of each packing made with ecCodes and every
// message of the GRIB files given, mutated with a fixed seed for a given
// time; half the mutated messages get their length word and "7777" put
// right, so that they reach the checks behind the framing.
//   grib_message_fuzz_run [--seconds N] [--seed S] [FILE|DIR ...]
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "fuzzing/bounded_run.h"
#include "gribframe.h"
#include "gribmake.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;
using nimbo::converters::Bytes;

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

// The length word of a GRIB2 message and its closing "7777" made true.
void keep_frame(Bytes& b) {
    if (b.size() < 20 || b[7] != 2) return;
    b.resize(b.size() - 4);
    b.insert(b.end(), {'7', '7', '7', '7'});
    for (int k = 0; k < 8; ++k)
        b[8 + static_cast<std::size_t>(k)] =
            static_cast<unsigned char>((b.size() >> (8 * (7 - k))) & 0xFF);
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 60;
    uint64_t seed = 76;
    std::vector<Bytes> seeds = made();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc)
            seconds = std::stod(argv[++i]);
        else if (a == "--seed" && i + 1 < argc)
            seed = std::stoull(argv[++i]);
        else
            for (const fs::path& f : nimbo::fuzzing::input_files(a))
                add_file(f, seeds);
    }
    std::vector<std::size_t> small;
    for (std::size_t k = 0; k < seeds.size(); ++k)
        if (seeds[k].size() < 65536) small.push_back(k);
    const uint64_t runs = nimbo::fuzzing::run_for(
        seconds, seed, seeds, small, LLVMFuzzerTestOneInput, [](Bytes& b, std::mt19937_64& rng) {
            if (rng() % 2 == 0) keep_frame(b);
        });
    std::printf("grib message fuzz: %zu seeds, %llu runs in %.0f s, seed %llu\n", seeds.size(),
                static_cast<unsigned long long>(runs), seconds,
                static_cast<unsigned long long>(seed));
    return 0;
}
