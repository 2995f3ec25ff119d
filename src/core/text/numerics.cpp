/*
 * Holds closed-form functions that switch to a short series where the plain formula would divide
 * by a vanishing a, plus array resizing, a level search, a GRIB2 message search and a prompt. The
 * three resizing routines share one template, and the console prompt runs through a version on
 * given streams. Nothing is kept between calls; results come back as return values or through
 * reference parameters.
 */
#include "core/text/numerics.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <new>
#include <string>

#include "core/format/fortran_format.h"
#include "core/io/bits.h"
#include "kit/runlog.h"

float CSABVA(float a, float x) {
    const float c = (a * x / 2) * (a * x / 2);
    // Uses 1 - cos(t) = 2 sin(t/2)^2, with c the square of the half angle. The series branch never
    // divides by a, so a = 0 gives x * x / 2.
    if (c <= 0.001f) {
        const float s = x * (1 - c / 6 * (1 - c / 20 * (1 - c / 42)));
        return s * s / 2;
    }
    const float s = std::sin(a * x / 2) / (a / 2);
    return s * s / 2;
}

float SNABVA(float a, float x) {
    const float d = (a * x) * (a * x);
    if (d <= 0.001f) return x * (1 - d / 6 * (1 - d / 20 * (1 - d / 42)));
    return std::sin(a * x) / a;
}

float LNABVA(float a, float x) {
    const float c = a * x;
    if (std::fabs(c) <= 0.01f) {
        // With u = c / (c + 2), ln(1 + c) is 2 (u + u^3/3 + u^5/5 + ...); a cancels out of the
        // product, so a = 0 gives x.
        const float u = c / (c + 2);
        const float u2 = u * u;
        return x / (c + 2) * (2 + u2 * (2.0f / 3.0f + u2 * (0.4f + u2 * 0.2857143f)));
    }
    return std::log(1 + c) / a;
}

float XPABVA(float a, float x) {
    // Here exp(t) - 1 is taken as 2 exp(t/2) sinh(t/2), and e is the square of t/2 in the series
    // of sinh.
    const float e = (a * x) * (a * x) / 4;
    if (e <= 0.001f) return x * std::exp(a * x / 2) * (1 + e / 6 * (1 + e / 20 * (1 + e / 42)));
    return (std::exp(a * x) - 1) / a;
}

float ATNABV(float a, float x, float y) {
    const float ax = a * x, d = 1 - a * y;
    if (ax * ax + d * d <= 0) return 0;
    // The bound is negative when d is, so the series serves only d > 0; atan2 finds the quadrant
    // otherwise.
    if (std::fabs(ax) <= 0.01f * d) {
        const float q = (ax / d) * (ax / d);
        return x / d * (1 - q * (0.33333334f - q * (0.2f - q * 0.14285715f)));
    }
    return std::atan2(ax, d) / a;
}

namespace {

template <class T>
void realloc_keep(std::vector<T>& array, int32_t keep, int32_t new_size,
                  nimbo::ArrayStatus& status) {
    if (keep < 0 || new_size < 1) {
        status = nimbo::kBadArraySize;
        return;
    }
    try {
        // Entries past the kept ones are zero, since the new vector value-initialises them.
        std::vector<T> fresh(static_cast<std::size_t>(new_size));
        const std::size_t n = std::min(
            {static_cast<std::size_t>(keep), static_cast<std::size_t>(new_size), array.size()});
        std::copy_n(array.begin(), n, fresh.begin());
        array.swap(fresh);
        status = nimbo::kNoFailure;
    } catch (const std::bad_alloc&) {
        status = nimbo::kAllocationError;
    }
}

} // namespace

void REALLOC_C1(std::vector<char>& array, int32_t keep, int32_t new_size,
                nimbo::ArrayStatus& status) {
    realloc_keep(array, keep, new_size, status);
}
void REALLOC_R(std::vector<float>& array, int32_t keep, int32_t new_size,
               nimbo::ArrayStatus& status) {
    realloc_keep(array, keep, new_size, status);
}
void REALLOC_I(std::vector<int32_t>& array, int32_t keep, int32_t new_size,
               nimbo::ArrayStatus& status) {
    realloc_keep(array, keep, new_size, status);
}

void FNDLVL(float value, std::span<const float> levels, int32_t count, int32_t& index) {
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), levels.size());
    index = 1;
    if (n >= 2 && value <= levels[0]) {
        std::size_t i = 0;
        while (i + 1 < n && levels[i + 1] >= value)
            ++i;
        // A tie goes to the lower level: for 7.5 in levels 10, 5 both distances are 2.5 and the
        // index becomes 2. A value above the first level keeps index 1.
        if (i + 1 < n && value - levels[i + 1] <= levels[i] - value) ++i;
        index = static_cast<int32_t>(i) + 1;
    }
    nimbo::ListLine line("FNDLVL VALUE,INDEX,LEVEL=");
    line << value << index;
    if (n > 0) line << levels[static_cast<std::size_t>(index - 1)];
    nimbo::runlog::line(line.str());
}

void SKGB(std::span<const unsigned char> buffer, int64_t start, int64_t length, int64_t& offset,
          int64_t& message_length) {
    offset = 0;
    message_length = 0;
    const auto size = static_cast<int64_t>(buffer.size());
    const int64_t end = std::min(size, start + std::max<int64_t>(length, 0));
    const auto octets = [&](int64_t at, int32_t n) {
        return nimbo::read_bits(buffer, at * 8, n * 8);
    };
    constexpr uint32_t kGrib = 0x47524942; // "GRIB"
    constexpr uint32_t kEnd = 0x37373737;  // "7777"
    for (int64_t at = std::max<int64_t>(start, 0); at + 16 <= end; ++at) {
        if (octets(at, 4) != kGrib || octets(at + 7, 1) != 2) continue;
        const int64_t len = octets(at + 12, 4);
        // The least length is the 16-octet head plus the 4-octet end mark. The message may run
        // past the searched window but not past the buffer; a failed candidate only moves the
        // search on by one octet.
        if (len < 20 || at + len > size) continue;
        if (octets(at + len - 4, 4) != kEnd) continue;
        offset = at;
        message_length = len;
        return;
    }
}

namespace nimbo {

int32_t ans_pt(std::istream& in, std::ostream& out, float value, std::string_view answers,
               int32_t count) {
    out << ' ' << fmt_f(value, 10, 2) << " ? " << std::flush;
    std::string line;
    if (!std::getline(in, line)) return 0;
    line.resize(std::min<std::size_t>(line.size(), 80));
    const auto last = line.find_last_not_of(" \t\r");
    if (last == std::string::npos) return 0;
    const std::string answer = line.substr(0, last + 1);
    const std::string_view list =
        answers.substr(0, std::min<std::size_t>(answers.size(), 2 * std::max(count, 0)));
    const std::size_t at = list.find(answer);
    if (at == std::string_view::npos) return 0;
    // In the list "YENO" the answer "NO" is found at offset 2 and gives (2 + 2) / 2 = 2; an odd
    // offset falls to the same pair, so "O" at 3 also gives 2.
    return (static_cast<int32_t>(at) + 2) / 2;
}

} // namespace nimbo

int32_t ANS_PT(float value, std::string_view answers, int32_t count) {
    return nimbo::ans_pt(std::cin, std::cout, value, answers, count);
}
