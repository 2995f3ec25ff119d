// A bounded, reproducible fuzz run of the GRIB2 target without libFuzzer:
// seeds are hand-made messages and the re-framed messages of the GRIB2 files
// given, mutated with a fixed seed for a given time.
//   grib2_fuzz_run [--seconds N] [--seed S] [--write-seeds DIR] [FILE|DIR ...]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "gempak/grib2_support.h"
#include "grib2make/grib2make.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;
using namespace nimbo::grib2make;

namespace {

Bytes with_header(const Bytes& framed, int32_t kx, int32_t ky, int32_t scan = 0x40) {
    Bytes b{0,
            static_cast<unsigned char>(kx >> 8),
            static_cast<unsigned char>(kx),
            static_cast<unsigned char>(ky >> 8),
            static_cast<unsigned char>(ky),
            static_cast<unsigned char>(scan),
            0,
            0};
    b.insert(b.end(), framed.begin(), framed.end());
    return b;
}

std::vector<Bytes> hand_made() {
    std::vector<Bytes> out;
    const uint32_t ints[] = {0, 5, 255, 7, 9, 1};
    out.push_back(with_header(simple_message(3, 2, 100.0f, 0, 1, 8, ints), 3, 2));
    const int32_t rows[] = {3, 2};
    const Bytes thinned[] = {ident_section(),
                             {},
                             grid_section(0, latlon_values(0, 2, 0x40), 5, 2, rows),
                             product_section(),
                             drs_section(5, 0, drt_head(0, 0, 0, 8)),
                             bitmap_section(255),
                             data_section(pack_bits(ints, 8))};
    out.push_back(with_header(frame(thinned), 5, 3));
    std::vector<int32_t> drt = drt_head(0, 0, 0, 8);
    drt.insert(drt.end(), {1, 1, 0, 0, 1, 0, 8, 0, 1, 4, 8, 2, 1});
    const Bytes data[] = {Bytes{10, 12, 0, 0, 2, 0, 0x1b}};
    const uint8_t bits[] = {1, 1, 0, 1, 1, 0};
    const Bytes complex[] = {ident_section(),
                             {},
                             grid_section(0, latlon_values(6, 1, 0x40), 6),
                             product_section(),
                             drs_section(4, 3, drt),
                             bitmap_section(0, bits),
                             data_section(data[0])};
    out.push_back(with_header(frame(complex), 6, 1));
    return out;
}

void add_file(const fs::path& p, std::vector<Bytes>& seeds) {
    const auto msgs = split_messages(nimbo::testing::read_file(p));
    for (std::size_t k = 0; k < msgs.size() && k < 4; ++k) {
        const Bytes framed = reframe(msgs[k]);
        const auto info = nimbo::testing::framed_info(framed);
        if (!framed.empty() && int64_t{info.ni} * info.nj <= (1 << 22))
            seeds.push_back(with_header(framed, info.ni, info.nj));
    }
}

void mutate(Bytes& b, const std::vector<Bytes>& seeds, std::mt19937_64& rng) {
    const auto pick = [&](std::size_t n) {
        return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng) : 0;
    };
    static constexpr unsigned char kInteresting[] = {0,    1,    2,    4,    5,    7,    8,   0x10,
                                                     0x20, 0x3f, 0x40, 0x7f, 0x80, 0xfe, 0xff};
    const int rounds = 1 + static_cast<int>(pick(4));
    for (int r = 0; r < rounds && !b.empty(); ++r) {
        const std::size_t at = pick(b.size());
        switch (pick(8)) {
        case 0:
            b[at] ^= static_cast<unsigned char>(1u << pick(8));
            break;
        case 1:
            b[at] = kInteresting[pick(sizeof kInteresting)];
            break;
        case 2: // a length or count word
            for (std::size_t k = 0; k < 4 && at + k < b.size(); ++k)
                b[at + k] = pick(2) ? kInteresting[pick(sizeof kInteresting)]
                                    : static_cast<unsigned char>(rng());
            break;
        case 3:
            b.resize(8 + pick(b.size()));
            break;
        case 4:
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), pick(16) + 1,
                     static_cast<unsigned char>(rng()));
            break;
        case 5:
            b.erase(b.begin() + static_cast<std::ptrdiff_t>(at),
                    b.begin() + static_cast<std::ptrdiff_t>(std::min(b.size(), at + pick(16) + 1)));
            break;
        case 6: { // splice from another seed
            const Bytes& o = seeds[pick(seeds.size())];
            const std::size_t from = pick(o.size()),
                              n = std::min<std::size_t>(pick(64) + 1, o.size() - from);
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(at),
                     o.begin() + static_cast<std::ptrdiff_t>(from),
                     o.begin() + static_cast<std::ptrdiff_t>(from + n));
            break;
        }
        default:
            b[pick(std::min<std::size_t>(b.size(), 6))] = static_cast<unsigned char>(rng());
            break; // header words
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 60;
    uint64_t seed = 44;
    fs::path write_dir;
    std::vector<Bytes> seeds = hand_made();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc)
            seconds = std::stod(argv[++i]);
        else if (a == "--seed" && i + 1 < argc)
            seed = std::stoull(argv[++i]);
        else if (a == "--write-seeds" && i + 1 < argc)
            write_dir = argv[++i];
        else if (fs::is_directory(a)) {
            for (const auto& e : fs::recursive_directory_iterator(a))
                if (e.is_regular_file() && e.path().extension() != ".xz" &&
                    e.path().extension() != ".md" && e.path().extension() != ".degrib2")
                    add_file(e.path(), seeds);
        } else if (fs::exists(a)) {
            add_file(a, seeds);
        }
    }
    if (!write_dir.empty()) {
        fs::create_directories(write_dir);
        for (std::size_t k = 0; k < seeds.size(); ++k) {
            std::ofstream out(write_dir / ("seed" + std::to_string(k)), std::ios::binary);
            out.write(reinterpret_cast<const char*>(seeds[k].data()),
                      static_cast<std::streamsize>(seeds[k].size()));
        }
        return 0;
    }
    for (const Bytes& s : seeds)
        LLVMFuzzerTestOneInput(s.data(), s.size());
    std::vector<std::size_t> small;
    for (std::size_t k = 0; k < seeds.size(); ++k)
        if (seeds[k].size() < 65536 &&
            (seeds[k][1] << 8 | seeds[k][2]) * (seeds[k][3] << 8 | seeds[k][4]) < 100000)
            small.push_back(k);
    std::mt19937_64 rng(seed);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    uint64_t runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        // Mostly small seeds: a run stays quick; now and then a large one.
        const std::size_t k =
            (rng() % 16 == 0 || small.empty()) ? rng() % seeds.size() : small[rng() % small.size()];
        Bytes b = seeds[k];
        mutate(b, seeds, rng);
        LLVMFuzzerTestOneInput(b.data(), b.size());
        ++runs;
    }
    std::printf("grib2 fuzz: %zu seeds, %llu runs in %.0f s, seed %llu\n", seeds.size(),
                static_cast<unsigned long long>(runs), seconds,
                static_cast<unsigned long long>(seed));
    return 0;
}
