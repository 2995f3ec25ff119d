// The bounded, reproducible fuzz runs of the tests without libFuzzer: seed
// inputs mutated with a fixed seed for a given time, each handed to the
// target's LLVMFuzzerTestOneInput.
//   <run> [--seconds N] [--seed S] [--write-seeds DIR] [FILE|DIR ...]
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace nimbo::fuzz {

using Bytes = std::vector<unsigned char>;

inline std::size_t pick(std::mt19937_64& rng, std::size_t n) {
    return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng) : 0;
}

// One to four mutations: bit flips, interesting bytes and words, cuts,
// insertions, deletions, splices from another seed, and changes to the
// first `header` bytes.
inline void mutate(Bytes& b, const std::vector<Bytes>& seeds, std::mt19937_64& rng,
                   std::size_t header) {
    static constexpr unsigned char kInteresting[] = {0,    1,    2,    4,    5,    7,    8,   0x10,
                                                     0x20, 0x3f, 0x40, 0x7f, 0x80, 0xfe, 0xff};
    const int rounds = 1 + static_cast<int>(pick(rng, 4));
    for (int r = 0; r < rounds && !b.empty(); ++r) {
        const std::size_t at = pick(rng, b.size());
        switch (pick(rng, 8)) {
        case 0:
            b[at] ^= static_cast<unsigned char>(1u << pick(rng, 8));
            break;
        case 1:
            b[at] = kInteresting[pick(rng, sizeof kInteresting)];
            break;
        case 2: // a length or count word
            for (std::size_t k = 0; k < 4 && at + k < b.size(); ++k)
                b[at + k] = pick(rng, 2) ? kInteresting[pick(rng, sizeof kInteresting)]
                                         : static_cast<unsigned char>(rng());
            break;
        case 3:
            b.resize(header + 2 + pick(rng, b.size()));
            break;
        case 4:
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), pick(rng, 16) + 1,
                     static_cast<unsigned char>(rng()));
            break;
        case 5:
            b.erase(b.begin() + static_cast<std::ptrdiff_t>(at),
                    b.begin() +
                        static_cast<std::ptrdiff_t>(std::min(b.size(), at + pick(rng, 16) + 1)));
            break;
        case 6: { // splice from another seed
            const Bytes& o = seeds[pick(rng, seeds.size())];
            const std::size_t from = pick(rng, o.size()),
                              n = std::min<std::size_t>(pick(rng, 64) + 1, o.size() - from);
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(at),
                     o.begin() + static_cast<std::ptrdiff_t>(from),
                     o.begin() + static_cast<std::ptrdiff_t>(from + n));
            break;
        }
        default:
            b[pick(rng, std::min(b.size(), header))] = static_cast<unsigned char>(rng());
            break;
        }
    }
}

struct Run {
    const char* name = "fuzz";
    std::size_t header = 6; // bytes of the input that are its header
    // Adds the seeds of a file named on the command line.
    std::function<void(const std::filesystem::path&, std::vector<Bytes>&)> add_file;
    // Whether a path of a named folder is a seed file.
    std::function<bool(const std::filesystem::path&)> wanted;
    // Seeds run most of the time (small ones keep a run quick).
    std::function<bool(const Bytes&)> small;
    // Extra mutations of the target's own, called now and then.
    std::function<void(Bytes&, std::mt19937_64&)> extra;
};

inline int run(const Run& r, std::vector<Bytes> seeds, int argc, char** argv) {
    namespace fs = std::filesystem;
    double seconds = 60;
    uint64_t seed = 44;
    fs::path write_dir;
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
                if (e.is_regular_file() && r.wanted(e.path())) r.add_file(e.path(), seeds);
        } else if (fs::exists(a)) {
            r.add_file(a, seeds);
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
        if (r.small(seeds[k])) small.push_back(k);
    std::mt19937_64 rng(seed);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    uint64_t runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        // Mostly small seeds: a run stays quick; now and then a large one.
        const std::size_t k =
            (rng() % 16 == 0 || small.empty()) ? rng() % seeds.size() : small[rng() % small.size()];
        Bytes b = seeds[k];
        if (r.extra && rng() % 2 == 0)
            r.extra(b, rng);
        else
            mutate(b, seeds, rng, r.header);
        LLVMFuzzerTestOneInput(b.data(), b.size());
        ++runs;
    }
    std::printf("%s: %zu seeds, %llu runs in %.0f s, seed %llu\n", r.name, seeds.size(),
                static_cast<unsigned long long>(runs), seconds,
                static_cast<unsigned long long>(seed));
    return 0;
}

} // namespace nimbo::fuzz
