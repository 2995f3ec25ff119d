// Fuzzing the GRIB converters' per-message path: damaged messages are cut
// into fields, checked against their declared sizes and decoded exactly as
// the converter's decoding child does, in this process, so that the
// sanitizers see every fault.
//
//   fuzz_grib_message [--seconds S] [--runs N] [--seed N] [FILE|FOLDER...]
//
// seeds the run with every message of the GRIB files named (every file of a
// folder), or with messages of each packing made here when none is named,
// and decodes damaged copies of them (bits flipped, octets set, lengths
// changed, messages cut short, fields repeated) until S seconds or N runs
// are over (default 60 seconds). The same seed gives the same damaged
// messages, so a shorter run repeats the start of a longer one. A failure
// writes the message to fuzz-crash.grib2 first. For long runs with
// coverage guidance the same entry point builds with libFuzzer:
//   clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -DNIMBO_LIBFUZZER ...
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "gribdecode.h"
#include "gribframe.h"
#include "gribmake.h"
#include "gribtable.h"

namespace fs = std::filesystem;
using namespace nimbo::converters;

namespace {

const GribTable& table() {
    static const GribTable t = [] {
        GribTable g;
        std::string error;
        if (!g.load(fs::path(NIMBO_RESOURCE_DIR) / "DATA" / "GRIBPARM.DAT", error))
            std::fprintf(stderr, "fuzz_grib_message: %s\n", error.c_str());
        return g;
    }();
    return t;
}

// The per-message path of the converter's child, values stored nowhere.
void decode_one(const unsigned char* data, std::size_t size) {
    MessageDecoder d(table(), Converter::Grib, "", [](std::span<const float>) { return 0; });
    d.decode(std::span<const unsigned char>(data, size), 1, "fuzz");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    decode_one(data, size);
    return 0;
}

#ifndef NIMBO_LIBFUZZER

namespace {

std::vector<Bytes> seeds_of(const fs::path& file) {
    std::vector<Bytes> out;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return out;
    GribFileReader reader(f);
    Bytes m;
    std::string why;
    while (reader.next(m, why) == GribFileReader::Result::Message)
        out.push_back(m);
    std::fclose(f);
    return out;
}

std::vector<Bytes> made_seeds() {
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

// A damaged copy of a seed.
Bytes damage(const Bytes& seed, std::mt19937_64& rng) {
    Bytes m = seed;
    const auto pick = [&](std::size_t n) {
        return static_cast<std::size_t>(rng() % std::max<std::size_t>(n, 1));
    };
    // Damage near the sections' heads is the most telling: most picks fall
    // in the first octets of the message or of a section.
    const auto position = [&]() -> std::size_t {
        if (m.empty()) return 0;
        if (rng() % 2 == 0) return pick(std::min<std::size_t>(m.size(), 256));
        return pick(m.size());
    };
    const int changes = 1 + static_cast<int>(rng() % 4);
    for (int c = 0; c < changes && !m.empty(); ++c) {
        switch (rng() % 6) {
        case 0: // flip a bit
            m[position()] ^= static_cast<unsigned char>(1u << (rng() % 8));
            break;
        case 1: { // set an octet to a telling value
            static constexpr unsigned char kValues[] = {0, 1, 2, 0x7F, 0x80, 0xFE, 0xFF};
            m[position()] = kValues[rng() % sizeof kValues];
            break;
        }
        case 2: // cut the message short
            m.resize(pick(m.size()));
            break;
        case 3: { // cut it short and keep its length words true
            const std::size_t keep = 20 + pick(m.size() > 20 ? m.size() - 20 : 1);
            if (keep + 4 < m.size()) {
                m.resize(keep);
                m.insert(m.end(), {'7', '7', '7', '7'});
                if (m.size() >= 16 && m[7] == 2)
                    for (int k = 0; k < 8; ++k)
                        m[8 + static_cast<std::size_t>(k)] =
                            static_cast<unsigned char>((m.size() >> (8 * (7 - k))) & 0xFF);
            }
            break;
        }
        case 4: { // repeat a stretch (a field repeated, more or less)
            const std::size_t from = position(),
                              n = pick(std::min<std::size_t>(m.size() - from, 4096));
            const Bytes part(m.begin() + static_cast<std::ptrdiff_t>(from),
                             m.begin() + static_cast<std::ptrdiff_t>(from + n));
            const std::size_t at = m.size() >= 4 ? m.size() - 4 : 0;
            m.insert(m.begin() + static_cast<std::ptrdiff_t>(at), part.begin(), part.end());
            if (m.size() >= 16 && m[7] == 2)
                for (int k = 0; k < 8; ++k)
                    m[8 + static_cast<std::size_t>(k)] =
                        static_cast<unsigned char>((m.size() >> (8 * (7 - k))) & 0xFF);
            break;
        }
        default: { // a 32-bit word set to a small or a large number
            const std::size_t at = position();
            const uint32_t v =
                rng() % 2 ? static_cast<uint32_t>(rng() % 64) : static_cast<uint32_t>(rng());
            for (int k = 0; k < 4 && at + static_cast<std::size_t>(k) < m.size(); ++k)
                m[at + static_cast<std::size_t>(k)] =
                    static_cast<unsigned char>(v >> (8 * (3 - k)));
        }
        }
    }
    return m;
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 60;
    long runs = -1;
    uint64_t seed = 1;
    std::vector<Bytes> seeds;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--seconds" && a + 1 < argc) {
            seconds = std::atof(argv[++a]);
        } else if (arg == "--runs" && a + 1 < argc) {
            runs = std::atol(argv[++a]);
        } else if (arg == "--seed" && a + 1 < argc) {
            seed = std::strtoull(argv[++a], nullptr, 10);
        } else {
            std::error_code ec;
            std::vector<fs::path> files;
            if (fs::is_directory(arg, ec)) {
                for (const auto& e : fs::recursive_directory_iterator(arg, ec))
                    if (e.is_regular_file()) files.push_back(e.path());
            } else {
                files.emplace_back(arg);
            }
            std::sort(files.begin(), files.end());
            for (const fs::path& f : files)
                for (Bytes& m : seeds_of(f))
                    seeds.push_back(std::move(m));
        }
    }
    if (seeds.empty()) seeds = made_seeds();
    std::printf("fuzz_grib_message: %zu seed messages, seed %llu\n", seeds.size(),
                static_cast<unsigned long long>(seed));
    std::fflush(stdout);

    std::mt19937_64 rng(seed);
    const auto start = std::chrono::steady_clock::now();
    long done = 0;
    for (; runs < 0 || done < runs; ++done) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
            seconds)
            break;
        // The smaller of two seeds: small messages decode fast, so most runs
        // go to them.
        const Bytes& a = seeds[rng() % seeds.size()];
        const Bytes& b = seeds[rng() % seeds.size()];
        const Bytes m = damage(a.size() <= b.size() ? a : b, rng);
        // Kept until the decoding is over, so that a crash leaves it.
        if (std::FILE* f = std::fopen("fuzz-crash.grib2", "wb")) {
            std::fwrite(m.data(), 1, m.size(), f);
            std::fclose(f);
        }
        decode_one(m.data(), m.size());
    }
    std::remove("fuzz-crash.grib2");
    std::printf("fuzz_grib_message: %ld damaged messages decoded\n", done);
    return 0;
}

#endif
