// Byte mutations of the bounded fuzz runs among the tests: a seed made a
// little wrong in the ways damaged files are (bits flipped, telling octets,
// length and count words, cuts, insertions, pieces of other seeds).
#pragma once

#include <random>
#include <vector>

namespace nimbo::fuzzing {

using Bytes = std::vector<unsigned char>;

// One to four mutations of `b`; `seeds` lend pieces for splicing.
void mutate(Bytes& b, const std::vector<Bytes>& seeds, std::mt19937_64& rng);

} // namespace nimbo::fuzzing
