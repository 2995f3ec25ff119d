// The bounded fuzz runs among the tests: seeds made a little wrong in the
// ways damaged files are (bits flipped, telling octets, length and count
// words, cuts, insertions, pieces of other seeds) and handed to a fuzz
// target for a given time, reproducibly for a given seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace nimbo::fuzzing {

using Bytes = std::vector<unsigned char>;
using Target = int (*)(const uint8_t* data, std::size_t size);

// One to four mutations of `b`; `seeds` lend pieces for splicing.
void mutate(Bytes& b, const std::vector<Bytes>& seeds, std::mt19937_64& rng);

// The files an argument names: the file, or every file below a folder in
// name order (without the shared data's .xz, .md and .degrib2 companions).
std::vector<std::filesystem::path> input_files(const std::string& arg);

// Hands mutated seeds to `target` until `seconds` are over: mostly the seeds
// listed in `small`, now and then any; `adjust` (if any) may touch each
// mutated input up. Returns the number of runs.
uint64_t run_for(double seconds, uint64_t seed, const std::vector<Bytes>& seeds,
                 const std::vector<std::size_t>& small, Target target,
                 const std::function<void(Bytes&, std::mt19937_64&)>& adjust = {});

} // namespace nimbo::fuzzing
