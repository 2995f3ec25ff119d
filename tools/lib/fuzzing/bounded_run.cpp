/*
 * Feeds randomly damaged copies of seed inputs to a target function until a time limit passes. The
 * run loop picks a seed, copies it, mutates the copy, lets an optional hook adjust it and then
 * calls the target. One generator, started from the caller's seed, drives every choice, so the
 * order of draws matters for repeating a run.
 */
#include "fuzzing/bounded_run.h"

#include <algorithm>
#include <chrono>

namespace nimbo::fuzzing {

void mutate(Bytes& b, const std::vector<Bytes>& seeds, std::mt19937_64& rng) {
    const auto pick = [&](std::size_t n) {
        // An empty range gives 0 without a draw, as the distribution would otherwise get the upper
        // bound 0 - 1, which wraps.
        return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng) : 0;
    };
    static constexpr unsigned char kInteresting[] = {0,    1,    2,    4,    5,    7,    8,   0x10,
                                                     0x20, 0x3f, 0x40, 0x7f, 0x80, 0xfe, 0xff};
    const int rounds = 1 + static_cast<int>(pick(4));
    // An erase below can empty the buffer, and the next round would then have no byte to index.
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
            // The new size can be larger or smaller: 100 bytes become 8 to 107, with any growth
            // filled with zeros.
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
            // An empty seed gives from = 0 and n = 0, so nothing is inserted.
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

std::vector<std::filesystem::path> input_files(const std::string& arg) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    if (fs::is_directory(arg, ec)) {
        for (const auto& e : fs::recursive_directory_iterator(arg, ec))
            if (e.is_regular_file() && e.path().extension() != ".xz" &&
                e.path().extension() != ".md" && e.path().extension() != ".degrib2")
                files.push_back(e.path());
        // Directory order is unspecified; sorting keeps file positions stable between runs.
        std::sort(files.begin(), files.end());
    } else if (fs::exists(arg, ec)) {
        // A file named directly is taken whatever its extension.
        files.emplace_back(arg);
    }
    return files;
}

uint64_t run_for(double seconds, uint64_t seed, const std::vector<Bytes>& seeds,
                 const std::vector<std::size_t>& small, Target target,
                 const std::function<void(Bytes&, std::mt19937_64&)>& adjust) {
    // Without seeds the modulo below would divide by zero.
    if (seeds.empty()) return 0;
    std::mt19937_64 rng(seed);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    uint64_t runs = 0;
    // The clock is read only between runs, so a slow target can overrun the limit.
    while (std::chrono::steady_clock::now() < end) {
        // Mostly small seeds: a run stays quick; now and then a large one.
        const std::size_t k =
            (rng() % 16 == 0 || small.empty()) ? rng() % seeds.size() : small[rng() % small.size()];
        // `small` holds indices into `seeds`, and the copy leaves the seed intact for later picks
        // and splices.
        Bytes b = seeds[k];
        mutate(b, seeds, rng);
        if (adjust) adjust(b, rng);
        target(b.data(), b.size());
        ++runs;
    }
    return runs;
}

} // namespace nimbo::fuzzing
