/*
 * Copies characters into and out of integers as raw memory bytes, and sorts lists of integers in
 * place. ORDER4 and ORDER8 share sort_words, which compares bytes instead of integer values, since
 * on a little-endian machine the integer order would weigh the last character most. ORDER2 sorts
 * plain numbers.
 */
#include "core/text/charpack.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/format/fortran_format.h"
#include "kit/trace.h"

namespace {

// Unsigned bytes make codes from 0x80 up compare above ASCII, whatever the sign of char.
template <std::size_t N> std::array<unsigned char, N> bytes_of(const void* word) {
    std::array<unsigned char, N> b;
    std::memcpy(b.data(), word, N);
    return b;
}

// Copies eight bytes into `out`, turning the trailing run of NULs and blanks
// into blanks.
void unpack8(int64_t word, char* out) {
    std::memcpy(out, &word, 8);
    std::size_t n = 8;
    // Stops at the last byte that is neither NUL nor blank, so a NUL inside the text stays.
    while (n > 0 && (out[n - 1] == '\0' || out[n - 1] == ' '))
        --n;
    std::fill(out + n, out + 8, ' ');
}

template <typename Word> void swap_bytes(Word* list, std::size_t count, char from, char to) {
    for (std::size_t i = 0; i < count; ++i) {
        char b[sizeof(Word)];
        std::memcpy(b, &list[i], sizeof(Word));
        std::replace(b, b + sizeof(Word), from, to);
        std::memcpy(&list[i], b, sizeof(Word));
    }
}

// Sorts words by their bytes in memory order as unsigned codes. Equal keys
// are equal words, so the order among them cannot be seen.
template <typename Word> void sort_words(Word* list, std::size_t count, char mode) {
    // NUL is the lowest unsigned code, so blanks stored as NUL sort below control characters too;
    // the second swap must follow the sort.
    if (mode == 'C') swap_bytes(list, count, ' ', '\0');
    std::sort(list, list + count, [](const Word& a, const Word& b) {
        return bytes_of<sizeof(Word)>(&a) < bytes_of<sizeof(Word)>(&b);
    });
    if (mode == 'C') swap_bytes(list, count, '\0', ' ');
}

} // namespace

void INT2CHAR4(int32_t word, nimbo::C4& text) {
    std::memcpy(text.data(), &word, 4);
}

void INT2CHAR8(int64_t word, nimbo::C8& text) {
    unpack8(word, text.data());
}

void INT2CHAR10(int64_t word, nimbo::C10& text) {
    text.clear();
    unpack8(word, text.data() + 2);
}

void CHAR2INT8(const nimbo::C8& text, int64_t& word) {
    std::memcpy(&word, text.data(), 8);
}

void ORDER2(int16_t* list, int16_t count) {
    nimbo::trace("order2 start");
    if (count > 1) std::sort(list, list + count);
    nimbo::trace("order2 end");
}

void ORDER4(int32_t* list, int16_t count, char mode) {
    if (nimbo::TRCFLG) nimbo::trace(nimbo::ListLine("order4 start ") << count << " " << mode);
    // The test also keeps a negative count from becoming a huge size_t in the cast.
    if (count > 1) sort_words(list, static_cast<std::size_t>(count), mode);
    nimbo::trace("order4 end");
}

void ORDER8(int64_t* list, int32_t count, char mode) {
    nimbo::trace("order8 start");
    if (count > 1) sort_words(list, static_cast<std::size_t>(count), mode);
    nimbo::trace("order8 end");
}
