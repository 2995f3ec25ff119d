#include "pgdwriter/pak181.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/grid/missing.h"
#include "core/io/binio.h"

namespace nimbo::pgdwriter {

namespace {

unsigned char low_byte(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return static_cast<unsigned char>(u & 0xff);
}

// Base, minimum and step of a range pair, as the reader derives them.
struct Scale {
    int32_t base;
    float min;
    float step;
};
Scale scale_of(float A, float B) {
    if (A > B) {
        const float div = (low_byte(B) == 0x61 && low_byte(A) == 0x41) ? 178.0f : 179.0f;
        return {181, B, (A - B) / div};
    }
    return {100, A, (B - A) / 87.0f};
}

} // namespace

bool pak181_packable(std::span<const float> values) {
    const bool any_missing = std::any_of(values.begin(), values.end(), is_missing);
    return !any_missing || std::all_of(values.begin(), values.end(), is_missing);
}

float Pak181Grid::step() const {
    return scale_of(A, B).step;
}

Pak181Differences pak181_differences(std::span<const float> values, int32_t nx, int32_t ny) {
    Pak181Differences d;
    if (nx < 1 || ny < 1 ||
        static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) > values.size())
        return d;
    // Zero differences (digit 180) take no part; a loop without branches.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    float lo = kInf, hi = -kInf;
    auto note = [&](float diff) {
        const bool zero = diff == 0.0f;
        const float a = zero ? kInf : diff, b = zero ? -kInf : diff;
        lo = a < lo ? a : lo;
        hi = b > hi ? b : hi;
    };
    for (int32_t j = 0; j < ny; ++j) {
        const float* row = values.data() + static_cast<std::size_t>(j) * nx;
        if (j > 0) note(row[0] - row[-static_cast<std::ptrdiff_t>(nx)]);
        for (int32_t i = 1; i < nx; ++i)
            note(row[i] - row[i - 1]);
    }
    if (lo <= hi) {
        d.lo = lo;
        d.hi = hi;
    }
    return d;
}

namespace {

// The lattice point of `precision` nearest to x.
double on_lattice(double x, double precision) {
    return precision * std::round(x / precision);
}

// Whether 179 steps of `precision` from the lattice point at the smallest
// difference reach the largest (a thousandth of a step spare for the
// rounding of the values to single precision).
bool lattice_spans(const Pak181Differences& d, double precision) {
    return on_lattice(d.hi, precision) - on_lattice(d.lo, precision) <= 179.0 * precision &&
           std::fabs(d.hi - on_lattice(d.hi, precision)) <=
               1e-3 * precision + 1e-6 * std::fabs(d.hi) &&
           std::fabs(d.lo - on_lattice(d.lo, precision)) <=
               1e-3 * precision + 1e-6 * std::fabs(d.lo);
}

} // namespace

bool pak181_keeps(const Pak181Differences& d, float precision) {
    if (!(precision > 0) || d.lo > d.hi) return true;
    if (lattice_spans(d, precision)) return true;
    // Differences off the lattice (a source with no such precision) are
    // kept when the packing's own step is no wider.
    return (d.hi - d.lo) / 179.0f <= precision;
}

Pak181Grid pak181_encode(std::span<const float> values, int32_t nx, int32_t ny, float precision,
                         const Pak181Differences* differences) {
    Pak181Grid g;
    const std::size_t n = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    if (n == 0) return g;
    auto at = [&](int32_t i, int32_t j) { return values[static_cast<std::size_t>(j) * nx + i]; };

    g.V0 = at(0, 0);
    const Pak181Differences range =
        differences ? *differences : pak181_differences(values, nx, ny);
    const float lo = range.lo, hi = range.hi;
    const bool any = lo <= hi;
    Scale s{100, 0, 0};
    if (any && precision > 0 && lattice_spans(range, precision)) {
        // Steps of the source's precision from a lattice point: every
        // difference of the source is a whole number of steps.
        g.B = static_cast<float>(on_lattice(lo, precision));
        g.A = static_cast<float>(static_cast<double>(g.B) + 179.0 * precision);
        if (low_byte(g.B) == 0x61 && low_byte(g.A) == 0x41)
            g.A = std::nextafter(g.A, std::numeric_limits<float>::infinity());
        s = scale_of(g.A, g.B);
    } else if (hi > lo) {
        // The reader takes 178 as divisor for one pair of low bytes; move the
        // maximum one unit so that 179 holds.
        g.A = hi;
        g.B = lo;
        if (low_byte(g.B) == 0x61 && low_byte(g.A) == 0x41)
            g.A = std::nextafter(g.A, std::numeric_limits<float>::infinity());
        s = scale_of(g.A, g.B);
    } else if (any) {
        // One nonzero difference throughout (and perhaps zeros): a range of
        // next to no width whose minimum is that difference.
        g.B = lo;
        g.A = lo + std::max(std::fabs(lo), 1.0f) * 1.0e-3f;
        s = scale_of(g.A, g.B);
    } else {
        // A constant field: base 100 with step 0 and minimum 0.
        g.A = g.B = 0;
        s = scale_of(g.A, g.B);
    }

    // The closed loop runs along each row from its first point, and down
    // the first column from V0: the rows are chains of their own once the
    // first column is done, and run side by side, several at a time, so
    // that no chain waits on its own last step. The step's reciprocal
    // spares a division at each point.
    std::vector<unsigned char> digits(n);
    const bool base181 = s.base == 181;
    const float inverse = base181 && s.step > 0 ? 1.0f / s.step : 0.0f;
    float max_error = 0;
    // `same`: the point equals the point before it, and so does its copy.
    auto quantise = [&](float target, float prev, bool same, unsigned char& digit,
                        float& error) {
        if (!base181) {
            digit = 0;
            error = std::max(error, std::fabs(prev - target));
            return prev;
        }
        const float diff = target - prev;
        int32_t d = 180;
        float delta = 0;
        if (!same && diff != 0.0f) {
            const float x = (diff - s.min) * inverse;
            d = static_cast<int32_t>(std::lrint(std::clamp(x, 0.0f, 179.0f)));
            delta = s.min + static_cast<float>(d) * s.step;
            // The exact zero digit is better than a step away from zero.
            if (std::fabs(diff) < std::fabs(diff - delta)) {
                d = 180;
                delta = 0;
            }
        }
        digit = static_cast<unsigned char>(d);
        const float value = prev + delta;
        error = std::max(error, std::fabs(value - target));
        return value;
    };
    std::vector<float> row_start(static_cast<std::size_t>(ny));
    float start = g.V0;
    for (int32_t j = 0; j < ny; ++j) {
        const std::size_t k = static_cast<std::size_t>(j) * nx;
        start = quantise(values[k], start, j == 0 || values[k] == values[k - nx], digits[k],
                         max_error);
        row_start[static_cast<std::size_t>(j)] = start;
    }
    constexpr int32_t kRows = 8;
    for (int32_t j0 = 0; j0 < ny; j0 += kRows) {
        const int32_t rows = std::min(kRows, ny - j0);
        float v[kRows], error[kRows] = {};
        const float* row[kRows];
        unsigned char* out[kRows];
        for (int32_t r = 0; r < rows; ++r) {
            v[r] = row_start[static_cast<std::size_t>(j0 + r)];
            row[r] = values.data() + static_cast<std::size_t>(j0 + r) * nx;
            out[r] = digits.data() + static_cast<std::size_t>(j0 + r) * nx;
        }
        for (int32_t i = 1; i < nx; ++i)
            for (int32_t r = 0; r < rows; ++r)
                v[r] = quantise(row[r][i], v[r], row[r][i] == row[r][i - 1], out[r][i], error[r]);
        for (int32_t r = 0; r < rows; ++r)
            max_error = std::max(max_error, error[r]);
    }
    // Two digits to a word, the first the word's quotient by the base.
    g.words.resize((n + 1) / 2);
    for (std::size_t w = 0; w < g.words.size(); ++w) {
        const int32_t d2 = 2 * w + 1 < n ? digits[2 * w + 1] : 0;
        g.words[w] = static_cast<int16_t>(digits[2 * w] * s.base + d2);
    }
    g.max_error = max_error;
    return g;
}

void pak181_store(const Pak181Grid& g, std::span<unsigned char> records) {
    std::fill(records.begin(), records.end(), 0);
    put_f32(records.data(), g.V0);
    put_f32(records.data() + 4, g.A);
    put_f32(records.data() + 8, g.B);
    for (std::size_t w = 0; w < g.words.size(); ++w)
        put_i16(records.data() + 12 + 2 * w, g.words[w]);
}

std::vector<float> pak181_decode(std::span<const unsigned char> records, int32_t reclen, int32_t nx,
                                 int32_t ny) {
    const float V0 = get_f32(records.data());
    const Scale s = scale_of(get_f32(records.data() + 4), get_f32(records.data() + 8));
    const int32_t jgl = reclen / 2;
    // Digit counter from 14 (word 7 of the first record); a further record
    // starts again at word 1.
    std::size_t record = 0;
    int64_t d = 14;
    bool first = true;
    auto next_digit = [&]() {
        if (d / 2 > jgl) {
            ++record;
            d = 2;
        }
        const int16_t raw =
            get_i16(records.data() + record * static_cast<std::size_t>(reclen) + 2 * (d / 2 - 1));
        const int32_t word = first ? raw : std::abs(static_cast<int32_t>(raw));
        const int32_t digit = (d % 2 == 0) ? word / s.base : word % s.base;
        first = false;
        ++d;
        if (s.base == 181 && digit == 180) return 0.0f;
        return s.min + static_cast<float>(digit) * s.step;
    };
    std::vector<float> out(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
    float row_start = V0;
    for (int32_t j = 0; j < ny; ++j) {
        row_start += next_digit();
        float v = row_start;
        out[static_cast<std::size_t>(j) * nx] = v;
        for (int32_t i = 1; i < nx; ++i) {
            v += next_digit();
            out[static_cast<std::size_t>(j) * nx + i] = v;
        }
    }
    return out;
}

} // namespace nimbo::pgdwriter
