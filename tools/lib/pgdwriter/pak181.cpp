// Every product is rounded before its sum (no fused multiply-add: the
// build compiles everything so), in every copy of the loops below and in a
// build for any processor: a fused step rounds once where the reader's own
// arithmetic rounds twice, and the digits would differ from machine to
// machine.
#include "pgdwriter/pak181.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "core/grid/missing.h"
#include "core/grid/wide_lanes.h"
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

constexpr float kInf = std::numeric_limits<float>::infinity();

// The packing's loops are written once for one point and for eight lanes
// (eight rows side by side, or eight points of a row): pick(m, a, b) is
// m ? a : b point by point, filled(like, x) is x in the form of `like`.
using lanes::kLanes;
using lanes::Lanes;
[[gnu::always_inline]] inline float pick(bool m, float a, float b) {
    return m ? a : b;
}
[[gnu::always_inline]] inline Lanes pick(const lanes::IntLanes& m, const Lanes& a, const Lanes& b) {
    return m ? a : b;
}
[[gnu::always_inline]] inline float filled(float, float x) {
    return x;
}
[[gnu::always_inline]] inline Lanes filled(const Lanes&, float x) {
    return lanes::splat(x);
}

// Folds a nonzero difference into the smallest and largest so far (zero
// differences, digit 180, take no part; nor do differences that are not
// numbers).
template <class V> [[gnu::always_inline]] inline void fold(const V& diff, V& lo, V& hi) {
    const auto zero = diff == 0.0f;
    const V up = pick(zero, filled(diff, kInf), diff);
    const V down = pick(zero, filled(diff, -kInf), diff);
    lo = pick(up < lo, up, lo);
    hi = pick(down > hi, down, hi);
}

// The smallest and largest nonzero difference of the grid, along the rows
// and between row starts (lo > hi when there is none). Four pairs of lanes
// side by side, so that no step waits on the one before, and brought
// together once at the end.
NIMBO_LANES_COPIES(void, fold_differences,
                   (const float* values, std::size_t nx, std::size_t ny, float& lo, float& hi),
                   (values, nx, ny, lo, hi)) {
    constexpr int kPairs = 4;
    Lanes l[kPairs], h[kPairs];
    for (int p = 0; p < kPairs; ++p) {
        l[p] = lanes::splat(kInf);
        h[p] = lanes::splat(-kInf);
    }
    float sl = kInf, sh = -kInf;
    for (std::size_t j = 0; j < ny; ++j) {
        const float* a = values + j * nx + 1;
        const float* b = a - 1;
        if (j > 0) fold(b[0] - b[-static_cast<std::ptrdiff_t>(nx)], sl, sh);
        const std::size_t n = nx - 1;
        std::size_t k = 0;
        for (; k + kPairs * kLanes <= n; k += kPairs * kLanes)
            for (int p = 0; p < kPairs; ++p)
                fold(lanes::load(a + k + p * kLanes) - lanes::load(b + k + p * kLanes), l[p], h[p]);
        for (; k + kLanes <= n; k += kLanes)
            fold(lanes::load(a + k) - lanes::load(b + k), l[0], h[0]);
        for (; k < n; ++k)
            fold(a[k] - b[k], sl, sh);
    }
    for (int p = 0; p < kPairs; ++p)
        for (int m = 0; m < kLanes; ++m) {
            sl = pick(l[p][m] < sl, l[p][m], sl);
            sh = pick(h[p][m] > sh, h[p][m], sh);
        }
    lo = sl;
    hi = sh;
}

// The closed loop's scale: the smallest difference, the step and its
// reciprocal (which spares a division at each point).
struct Quantiser {
    float min, step, inverse;
};

[[gnu::always_inline]] inline Lanes magnitude(const Lanes& x) {
    return reinterpret_cast<Lanes>(reinterpret_cast<lanes::IntLanes>(x) & 0x7fffffff);
}
using std::fabs;
[[gnu::always_inline]] inline float magnitude(float x) {
    return fabs(x);
}

// Adding 1.5 x 2^23 rounds a number of 0 to 179 to a whole one as lrint
// does (to the nearest, ties to even), in floats and in lanes alike.
constexpr float kRounder = 12582912.0f;

// The digit of `target` against `prev`, the value the reader has for the
// point before it (`same`: the point equals the point before it); the
// value the reader will have for it, its digit, and the largest error so
// far.
template <class V, class M>
[[gnu::always_inline]] inline V quantise(const Quantiser& q, const V& target, const V& prev,
                                         const M& same, V& digit, V& error) {
    const V diff = target - prev;
    const V x = (diff - q.min) * q.inverse;
    const V d =
        (pick(x < 0.0f, filled(x, 0.0f), pick(x > 179.0f, filled(x, 179.0f), x)) + kRounder) -
        kRounder;
    const V delta = q.min + d * q.step;
    // The exact zero digit where nothing changes, and where it is better
    // than a step away from zero.
    const auto none = same | (diff == 0.0f) | (magnitude(diff) < magnitude(diff - delta));
    digit = pick(none, filled(x, 180.0f), d);
    const V value = prev + pick(none, filled(x, 0.0f), delta);
    const V e = magnitude(value - target);
    error = pick(error < e, e, error);
    return value;
}

using Bytes = uint8_t __attribute__((vector_size(kLanes)));
using Shorts = int16_t __attribute__((vector_size(2 * kLanes)));

// A block of `block` rows' values into columns: columns[i * block + r] :=
// row[r][i], eight rows by eight points at a time.
template <std::size_t block>
[[gnu::always_inline]] inline void to_columns(const float* const* row, std::size_t nx,
                                              float* columns) {
    std::size_t i0 = 0;
    for (; i0 + kLanes <= nx; i0 += kLanes)
        for (std::size_t g = 0; g < block; g += kLanes) {
            Lanes m[kLanes];
            for (int r = 0; r < kLanes; ++r)
                m[r] = lanes::load(row[g + r] + i0);
            lanes::transpose(m);
            for (int c = 0; c < kLanes; ++c)
                lanes::store(columns + (i0 + c) * block + g, m[c]);
        }
    for (; i0 < nx; ++i0)
        for (std::size_t r = 0; r < block; ++r)
            columns[i0 * block + r] = row[r][i0];
}

// The digits of columns 1 on back to the first `rows` rows of the block.
template <std::size_t block>
[[gnu::always_inline]] inline void to_rows(const float* columns, std::size_t nx, std::size_t rows,
                                           unsigned char* const* out) {
    std::size_t i0 = 1;
    for (; i0 + kLanes <= nx; i0 += kLanes)
        for (std::size_t g = 0; g < rows; g += kLanes) {
            Lanes m[kLanes];
            for (int c = 0; c < kLanes; ++c)
                m[c] = lanes::load(columns + (i0 + c) * block + g);
            lanes::transpose(m);
            for (std::size_t r = g; r < std::min(g + kLanes, rows); ++r) {
                // Through 16 bits: a conversion straight to bytes goes lane
                // by lane.
                const Bytes b = __builtin_convertvector(
                    __builtin_convertvector(__builtin_convertvector(m[r - g], lanes::IntLanes),
                                            Shorts),
                    Bytes);
                std::memcpy(out[r] + i0, &b, sizeof b);
            }
        }
    for (; i0 < nx; ++i0)
        for (std::size_t r = 0; r < rows; ++r)
            out[r][i0] = static_cast<unsigned char>(columns[i0 * block + r]);
}

// Columns 1 on of every row: `vectors` x 8 rows at a time, so that no row
// waits on its own last step. A block's values are turned into columns,
// the digits found column by column into columns of their own, then put
// back to the rows; the rows past the last repeat it. `columns`: room for
// 2 nx x vectors x 8 values.
template <int vectors>
[[gnu::always_inline]] inline void
quantise_blocks(const Quantiser& q, const float* values, std::size_t nx, std::size_t ny,
                const float* row_start, unsigned char* digits, float* columns, float& max_error) {
    constexpr std::size_t block = vectors * kLanes;
    float* const digit_columns = columns + nx * block;
    for (std::size_t j0 = 0; j0 < ny; j0 += block) {
        const float* row[block];
        unsigned char* out[block];
        float start[block];
        for (std::size_t r = 0; r < block; ++r) {
            const std::size_t j = std::min(j0 + r, ny - 1);
            row[r] = values + j * nx;
            out[r] = digits + j * nx;
            start[r] = row_start[j];
        }
        to_columns<block>(row, nx, columns);
        // Only the values reached and the errors stay in registers (the
        // point before is read again), so that none is spilled.
        Lanes v[vectors], error[vectors];
        for (int b = 0; b < vectors; ++b) {
            v[b] = lanes::load(start + b * kLanes);
            error[b] = lanes::splat(0.0f);
        }
        for (std::size_t i = 1; i < nx; ++i) {
            const float* column = columns + i * block;
#pragma GCC unroll 16
            for (int b = 0; b < vectors; ++b) {
                const Lanes t = lanes::load(column + b * kLanes);
                const Lanes before = lanes::load(column - block + b * kLanes);
                Lanes digit;
                v[b] = quantise(q, t, v[b], t == before, digit, error[b]);
                lanes::store(digit_columns + i * block + b * kLanes, digit);
            }
        }
        to_rows<block>(digit_columns, nx, std::min(block, ny - j0), out);
        for (int b = 0; b < vectors; ++b)
            for (int m = 0; m < kLanes; ++m)
                max_error = pick(max_error < error[b][m], error[b][m], max_error);
    }
}

// The copies of the rows' loop: four vectors side by side where the
// processor has 16 vector registers (the base instruction set and AVX2),
// eight where it has 32 (AVX-512): twice the rows in flight, none spilled.
constexpr int kVectors = 4;
using RowsLoop = void (*)(const Quantiser&, const float*, std::size_t, std::size_t, const float*,
                          unsigned char*, float*, float&);
void quantise_rows_base(const Quantiser& q, const float* values, std::size_t nx, std::size_t ny,
                        const float* row_start, unsigned char* digits, float* columns,
                        float& max_error) {
    quantise_blocks<kVectors>(q, values, nx, ny, row_start, digits, columns, max_error);
}
#ifdef NIMBO_LANES_X86
constexpr int kWideVectors = 8;
[[gnu::target("avx2")]] void quantise_rows_avx2(const Quantiser& q, const float* values,
                                                std::size_t nx, std::size_t ny,
                                                const float* row_start, unsigned char* digits,
                                                float* columns, float& max_error) {
    quantise_blocks<kVectors>(q, values, nx, ny, row_start, digits, columns, max_error);
}
[[gnu::target("avx512f,avx512vl,avx512bw,avx512dq")]] void
quantise_rows_avx512(const Quantiser& q, const float* values, std::size_t nx, std::size_t ny,
                     const float* row_start, unsigned char* digits, float* columns,
                     float& max_error) {
    quantise_blocks<kWideVectors>(q, values, nx, ny, row_start, digits, columns, max_error);
}
#else
constexpr int kWideVectors = kVectors;
#endif

// The loop of the copy chosen (core/grid/wide_lanes.h).
RowsLoop rows_loop() {
    switch (nimbo::lanes::chosen()) {
#ifdef NIMBO_LANES_X86
    case nimbo::lanes::Copy::avx2:
        return quantise_rows_avx2;
    case nimbo::lanes::Copy::avx512:
        return quantise_rows_avx512;
#endif
    default:
        return quantise_rows_base;
    }
}

// Every row's digits from column 1 on.
void quantise_all_rows(const Quantiser& q, const float* values, std::size_t nx, std::size_t ny,
                       const float* row_start, unsigned char* digits, float& max_error) {
    const auto columns = std::make_unique_for_overwrite<float[]>(2 * nx * kWideVectors * kLanes);
    rows_loop()(q, values, nx, ny, row_start, digits, columns.get(), max_error);
}

// Two digits to a word, the first the word's quotient by the base (an odd
// last digit with none after it).
NIMBO_LANES_COPIES(void, pair_digits,
                   (const unsigned char* digits, std::size_t n, int32_t base, int16_t* words),
                   (digits, n, base, words)) {
    const std::size_t pairs = n / 2;
    for (std::size_t w = 0; w < pairs; ++w)
        words[w] = static_cast<int16_t>(digits[2 * w] * base + digits[2 * w + 1]);
    if (n % 2) words[pairs] = static_cast<int16_t>(digits[n - 1] * base);
}

} // namespace

namespace {

NIMBO_LANES_COPIES(std::size_t, count_missing, (const float* v, std::size_t n), (v, n)) {
    std::size_t missing = 0;
    for (std::size_t k = 0; k < n; ++k)
        missing += is_missing(v[k]);
    return missing;
}

} // namespace

bool pak181_packable(std::span<const float> values) {
    const std::size_t missing = count_missing(values.data(), values.size());
    return missing == 0 || missing == values.size();
}

float Pak181Grid::step() const {
    return scale_of(A, B).step;
}

Pak181Differences pak181_differences(std::span<const float> values, int32_t nx, int32_t ny) {
    Pak181Differences d;
    if (nx < 1 || ny < 1 ||
        static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) > values.size())
        return d;
    float lo = kInf, hi = -kInf;
    fold_differences(values.data(), static_cast<std::size_t>(nx), static_cast<std::size_t>(ny), lo,
                     hi);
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
    const std::size_t n =
        static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
    std::vector<int16_t> words((n + 1) / 2);
    Pak181Grid g = pak181_encode_into(values, nx, ny, words, precision, differences);
    if (n > 0) g.words = std::move(words);
    return g;
}

Pak181Grid pak181_encode_into(std::span<const float> values, int32_t nx, int32_t ny,
                              std::span<int16_t> words, float precision,
                              const Pak181Differences* differences) {
    Pak181Grid g;
    const std::size_t n = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    if (nx < 1 || ny < 1 || words.size() < (n + 1) / 2) return g;
    auto at = [&](int32_t i, int32_t j) { return values[static_cast<std::size_t>(j) * nx + i]; };

    g.V0 = at(0, 0);
    const Pak181Differences range = differences ? *differences : pak181_differences(values, nx, ny);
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

    // Every digit is found against the value the reader will have for the
    // point before (closed loop): down the first column from V0, then
    // along each row from its first point.
    const auto digits = std::make_unique_for_overwrite<unsigned char[]>(n);
    float max_error = 0;
    if (s.base == 181) {
        const Quantiser q{s.min, s.step, s.step > 0 ? 1.0f / s.step : 0.0f};
        std::vector<float> row_start(static_cast<std::size_t>(ny));
        float start = g.V0;
        for (int32_t j = 0; j < ny; ++j) {
            const std::size_t k = static_cast<std::size_t>(j) * nx;
            float digit = 0;
            start = quantise(q, values[k], start, j == 0 || values[k] == values[k - nx], digit,
                             max_error);
            digits[k] = static_cast<unsigned char>(digit);
            row_start[static_cast<std::size_t>(j)] = start;
        }
        quantise_all_rows(q, values.data(), static_cast<std::size_t>(nx),
                          static_cast<std::size_t>(ny), row_start.data(), digits.get(), max_error);
    } else {
        // Base 100 of step 0: every digit 0, every point comes back as V0.
        std::fill_n(digits.get(), n, 0);
        for (std::size_t k = 0; k < n; ++k)
            max_error = std::max(max_error, std::fabs(g.V0 - values[k]));
    }
    pair_digits(digits.get(), n, s.base, words.data());
    g.max_error = max_error;
    return g;
}

void pak181_store(const Pak181Grid& g, std::span<unsigned char> records) {
    put_f32(records.data(), g.V0);
    put_f32(records.data() + 4, g.A);
    put_f32(records.data() + 8, g.B);
    unsigned char* at = records.data() + 12;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, g.words.data(), 2 * g.words.size());
    } else {
        for (std::size_t w = 0; w < g.words.size(); ++w)
            put_i16(at + 2 * w, g.words[w]);
    }
    at += 2 * g.words.size();
    std::fill(at, records.data() + records.size(), 0);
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
