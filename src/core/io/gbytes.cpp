/*
 * Entry points for reading and writing bit fields as int32_t or char, one or many at a time. Each
 * views its buffer as unsigned octets where needed and passes on to a shared helper or straight to
 * bits.h, which decides what happens at the buffer's end. Counts are cut to the span of plain
 * values: the output when reading, the input when writing.
 */
#include "core/io/gbytes.h"

#include <algorithm>
#include <vector>

#include "core/io/bits.h"

namespace {

using Bytes = std::span<const unsigned char>;
using WBytes = std::span<unsigned char>;

Bytes octets(std::span<const std::byte> b) {
    return {reinterpret_cast<const unsigned char*>(b.data()), b.size()};
}
// unsigned char may alias any object, so this view is the same memory and writes through it reach
// the caller's array.
WBytes octets(std::span<std::byte> b) {
    return {reinterpret_cast<unsigned char*>(b.data()), b.size()};
}

// Negative counts become 0 before the cast, which would otherwise turn -1 into a huge number; a
// count of 10 for a span of 4 gives 4.
std::size_t bounded(int32_t count, std::size_t size) {
    return std::min(static_cast<std::size_t>(std::max(count, 0)), size);
}

// Widened before multiplying, so that a large k does not overflow 32 bits. With skip 4, nbits 12
// and gap 4, field 3 starts at bit 52.
int64_t field_at(int32_t skip, int32_t nbits, int32_t gap, std::size_t k) {
    return skip + static_cast<int64_t>(k) * (static_cast<int64_t>(nbits) + gap);
}

// A character as the writers see it: blanks above its code.
uint32_t blank_word(char c) {
    // Going through unsigned char keeps codes above 127 from sign-extending over the blanks; 'A'
    // becomes 0x20202041.
    return 0x20202000u | static_cast<unsigned char>(c);
}

// No sign is extended: eight set bits read as 255, and only a full 32-bit field can come out
// negative.
int32_t get1(Bytes in, int32_t skip, int32_t nbits) {
    return static_cast<int32_t>(nimbo::read_bits(in, skip, nbits));
}

void gets(Bytes in, std::span<int32_t> out, int32_t skip, int32_t nbits, int32_t gap,
          int32_t count) {
    const std::size_t n = bounded(count, out.size());
    std::vector<uint32_t> v(n);
    nimbo::read_bits_many(in, skip, nbits, gap, v);
    for (std::size_t k = 0; k < n; ++k)
        out[k] = static_cast<int32_t>(v[k]);
}

// The cast keeps the low octet, so a 16-bit field 0x2041 gives 'A'.
void cgets(Bytes in, std::span<char> out, int32_t skip, int32_t nbits, int32_t gap, int32_t count) {
    const std::size_t n = bounded(count, out.size());
    for (std::size_t k = 0; k < n; ++k)
        out[k] = static_cast<char>(nimbo::read_bits(in, field_at(skip, nbits, gap, k), nbits));
}

// Only the low nbits of each number are stored: -1 in 8 bits is written as 0xFF and comes back
// from gets as 255.
void sets(WBytes out, std::span<const int32_t> in, int32_t skip, int32_t nbits, int32_t gap,
          int32_t count) {
    const std::size_t n = bounded(count, in.size());
    for (std::size_t k = 0; k < n; ++k)
        nimbo::write_bits(out, field_at(skip, nbits, gap, k), nbits, static_cast<uint32_t>(in[k]));
}

void csets(WBytes out, std::span<const char> in, int32_t skip, int32_t nbits, int32_t gap,
           int32_t count) {
    const std::size_t n = bounded(count, in.size());
    for (std::size_t k = 0; k < n; ++k)
        nimbo::write_bits(out, field_at(skip, nbits, gap, k), nbits, blank_word(in[k]));
}

} // namespace

void GBYTE(std::span<const std::byte> in, int32_t& out, int32_t skip, int32_t nbits) {
    out = get1(octets(in), skip, nbits);
}
void GBYTEC(std::span<const unsigned char> in, int32_t& out, int32_t skip, int32_t nbits) {
    out = get1(in, skip, nbits);
}
void GBYTES(std::span<const std::byte> in, std::span<int32_t> out, int32_t skip, int32_t nbits,
            int32_t gap, int32_t count) {
    gets(octets(in), out, skip, nbits, gap, count);
}
void GBYTESC(std::span<const unsigned char> in, std::span<int32_t> out, int32_t skip, int32_t nbits,
             int32_t gap, int32_t count) {
    gets(in, out, skip, nbits, gap, count);
}

// An nbits of 0 or less, or a negative skip, writes nothing; the readers give 0 for the same
// arguments.
void SBYTE(std::span<std::byte> out, int32_t in, int32_t skip, int32_t nbits) {
    nimbo::write_bits(octets(out), skip, nbits, static_cast<uint32_t>(in));
}
void SBYTEC(std::span<unsigned char> out, int32_t in, int32_t skip, int32_t nbits) {
    nimbo::write_bits(out, skip, nbits, static_cast<uint32_t>(in));
}
void SBYTES(std::span<std::byte> out, std::span<const int32_t> in, int32_t skip, int32_t nbits,
            int32_t gap, int32_t count) {
    sets(octets(out), in, skip, nbits, gap, count);
}
void SBYTESC(std::span<unsigned char> out, std::span<const int32_t> in, int32_t skip, int32_t nbits,
             int32_t gap, int32_t count) {
    sets(out, in, skip, nbits, gap, count);
}

void CGBYTE(std::span<const std::byte> in, char& out, int32_t skip, int32_t nbits) {
    out = static_cast<char>(get1(octets(in), skip, nbits));
}
void CGBYTEC(std::span<const unsigned char> in, char& out, int32_t skip, int32_t nbits) {
    out = static_cast<char>(get1(in, skip, nbits));
}
void CGBYTES(std::span<const std::byte> in, std::span<char> out, int32_t skip, int32_t nbits,
             int32_t gap, int32_t count) {
    cgets(octets(in), out, skip, nbits, gap, count);
}
void CGBYTESC(std::span<const unsigned char> in, std::span<char> out, int32_t skip, int32_t nbits,
              int32_t gap, int32_t count) {
    cgets(in, out, skip, nbits, gap, count);
}

void CSBYTE(std::span<std::byte> out, char in, int32_t skip, int32_t nbits) {
    nimbo::write_bits(octets(out), skip, nbits, blank_word(in));
}
void CSBYTEC(std::span<unsigned char> out, char in, int32_t skip, int32_t nbits) {
    nimbo::write_bits(out, skip, nbits, blank_word(in));
}
// With nbits 32 and gap 0, the characters A and B fill eight octets: three blanks, A, three
// blanks, B.
void CSBYTES(std::span<std::byte> out, std::span<const char> in, int32_t skip, int32_t nbits,
             int32_t gap, int32_t count) {
    csets(octets(out), in, skip, nbits, gap, count);
}
void CSBYTESC(std::span<unsigned char> out, std::span<const char> in, int32_t skip, int32_t nbits,
              int32_t gap, int32_t count) {
    csets(out, in, skip, nbits, gap, count);
}
