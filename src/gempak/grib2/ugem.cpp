// One GRIB2 field of a GEMPAK record: the section walk over the record's own
// framing, the section readers, then bit map, thinned rows, missing values,
// power of ten and orientation.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>
#include <string>

#include "core/io/bits.h"
#include "gempak/grib2/data.h"
#include "gempak/grib2/primitives.h"
#include "gempak/grib2/sections.h"
#include "gempak/grib2/unpack.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "kit/trace.h"

using namespace nimbo::grib2;

namespace {

// The section bodies by section number: index 0 stays unused so that sec[k] is section k. They are
// cut from the record without their length words, which is why the readers start at position 0.
struct Walk {
    G2Bytes sec[8];
    bool present[8] = {};
};

// Finds sections 1 to 7 from their length words; every section must lie
// inside the record. Returns kNoFailure or kG2Damaged.
nimbo::Grib2Status walk_sections(G2Trace& trace, G2Bytes bytes, Walk& w) {
    // 64-bit positions keep p + 4 + L from overflowing when a length word is close to the 32-bit
    // limit.
    const auto size = static_cast<int64_t>(bytes.size());
    int64_t p = 0;
    // All seven length words must be there, even for an absent section, which then takes just the
    // four octets of its zero length.
    for (int k = 1; k <= 7; ++k) {
        if (p + 4 > size)
            return trace.damaged("gb2_ugem: length word of section %d outside the record", k);
        // read_bits takes its offset in bits, hence p * 8. A word with the top bit set turns
        // negative here and counts as length 0 below, which marks a section other than 1 as
        // absent.
        const auto length = static_cast<int32_t>(nimbo::read_bits(bytes, p * 8, 32));
        const int64_t L = std::max(length, 0);
        if (p + 4 + L > size)
            return trace.damaged("gb2_ugem: section %d of %d octets outside the record", k, length);
        w.sec[k] = bytes.subspan(static_cast<std::size_t>(p + 4), static_cast<std::size_t>(L));
        // Section 1 is always taken; the others only with a positive length.
        w.present[k] = k == 1 || length > 0;
        // The length does not include its own word: a length of 21 at p = 0 puts the body in
        // octets 4 to 24 and the next length word at 25.
        p += 4 + L;
    }
    return nimbo::kNoFailure;
}

// The counts of sections 3 to 6 must describe a field that fits the
// caller's grid before section 7 is unpacked.
nimbo::Grib2Status check_counts(G2Trace& trace, const GB2FLD& f, int32_t kx, int32_t ky) {
    const int64_t grid = int64_t{kx} * ky;
    if (!f.opt_list.empty()) {
        // g2_qrexp divides by KX - 1 and by KY - 1.
        if (kx == 1 || ky == 1)
            return trace.damaged("gb2_ugem: thinned rows with KX %d or KY %d of 1", kx, ky);
        int64_t sum = 0;
        for (int32_t n : f.opt_list) {
            // g2_qrrow reads the first point of a row whatever its length, so an empty row cannot
            // be expanded.
            if (n < 1) return trace.damaged("gb2_ugem: thinned row of %d points", n);
            sum += n;
        }
        // expand_rows turns the row lengths into offsets into the values, so their sum has to
        // match the points there are.
        if (sum != f.npoints)
            return trace.damaged("gb2_ugem: thinned rows of %lld points for a point count of %d",
                                 static_cast<long long>(sum), f.npoints);
        // expand_rows parks the thinned points in the caller's grid, whose size is checked against
        // KX x KY and no more.
        if (f.npoints > grid)
            return trace.damaged("gb2_ugem: %d thinned points above KX x KY %lld", f.npoints,
                                 static_cast<long long>(grid));
    } else if (f.npoints != grid) {
        return trace.damaged("gb2_ugem: %d grid points other than KX x KY %lld", f.npoints,
                             static_cast<long long>(grid));
    }
    // The grids of rows and columns give both (the first two sizes of
    // their template): a row length other than KX would shift every row.
    constexpr int32_t kRowsColumns[] = {0, 1, 2, 3, 10, 20, 30, 31, 40, 41, 42, 43};
    // The point count alone would let a 20 x 10 grid pass as 10 x 20. Thinned grids are left out,
    // as their rows have no common length.
    if (f.opt_list.empty() && f.gdt_values.size() > 8 &&
        std::find(std::begin(kRowsColumns), std::end(kRowsColumns), f.gdt_number) !=
            std::end(kRowsColumns) &&
        (f.gdt_values[7] != kx || f.gdt_values[8] != ky))
        return trace.damaged("gb2_ugem: a grid of %d x %d points laid out as KX %d x KY %d",
                             f.gdt_values[7], f.gdt_values[8], kx, ky);
    if (f.ndpts < 0 || f.ndpts > f.npoints)
        return trace.damaged("gb2_ugem: ndpts %d for %d grid points", f.ndpts, f.npoints);
    if (f.bitmap_indicator == 0) {
        const auto ones = std::count(f.bitmap.begin(), f.bitmap.end(), uint8_t{1});
        // apply_bitmap takes one packed value per 1-bit, so more bits than values would read past
        // the end. Fewer are accepted, and the surplus values go unused.
        if (ones > f.ndpts)
            return trace.damaged("gb2_ugem: bit map with %lld 1-bits for ndpts %d",
                                 static_cast<long long>(ones), f.ndpts);
    } else if (f.ndpts != f.npoints) {
        return trace.damaged("gb2_ugem: ndpts %d other than the %d grid points", f.ndpts,
                             f.npoints);
    }
    return nimbo::kNoFailure;
}

// Sections 1 to 7 into the record; kNoFailure or the status of the failing
// reader.
nimbo::Grib2Status unpack_sections(G2Trace& trace, const Walk& w, GB2FLD& f, int32_t kx,
                                   int32_t ky) {
    // The order matters: the reader of section 7 needs the grid template from section 3 and the
    // packing template from section 5, both taken from f.
    for (int k = 1; k <= 7; ++k) {
        if (!w.present[k]) {
            // Section 2 is the one section that may be missing.
            if (k == 2) continue;
            return trace.damaged("gb2_ugem: section %d absent", k);
        }
        int64_t pos = 0;
        if (k != 2) trace.line("gb2_ugem: call g2_unpack%d ", k);
        nimbo::Grib2Status st;
        switch (k) {
        case 1:
            st = g2_unpack1(trace, w.sec[k], pos, f);
            break;
        case 2:
            st = g2_unpack2(trace, w.sec[k], pos, f);
            break;
        case 3:
            st = g2_unpack3(trace, w.sec[k], pos, f);
            if (st == nimbo::kNoFailure) trace.line("gb2_ugem: g2_unpack3 WORKED!!!");
            break;
        case 4:
            st = g2_unpack4(trace, w.sec[k], pos, f);
            break;
        case 5:
            st = g2_unpack5(trace, w.sec[k], pos, f);
            break;
        case 6:
            st = g2_unpack6(trace, w.sec[k], pos, f);
            // 0 (a map in this section) and 255 (no map) go on; another value ends the field here.
            if (st == nimbo::kNoFailure && f.bitmap_indicator != 0 && f.bitmap_indicator != 255)
                st = trace.damaged("gb2_ugem: bit-map indicator %d (predefined or earlier map)",
                                   f.bitmap_indicator);
            // Checked at this point because sections 3 to 6 are now in f and the unpacking of
            // ndpts values is still to come.
            if (st == nimbo::kNoFailure) st = check_counts(trace, f, kx, ky);
            break;
        default:
            st = g2_unpack7(trace, w.sec[k], pos, f.gdt_number, f.gdt_values, f.idrsnum,
                            f.drt_values, f.ndpts, f.values);
        }
        if (st != nimbo::kNoFailure) return st;
    }
    return nimbo::kNoFailure;
}

// Spreads the packed values over the grid points by the bit map (the
// caller's grid as work space).
void apply_bitmap(G2Trace& trace, GB2FLD& f, float missing, std::span<float> grid) {
    trace.line("gb2_ugem: has a bit mask ndata %d npoints %d rmsval %f", f.ndpts, f.npoints,
               static_cast<double>(missing));
    // n runs over the packed values and i over the grid points: the map 1 0 1 with values 5 and 7
    // gives 5, missing, 7.
    std::size_t n = 0;
    for (std::size_t i = 0; i < f.bitmap.size(); ++i)
        grid[i] = f.bitmap[i] == 1 ? f.values[n++] : missing;
    // The result is built in grid because f.values is still being read; copying it back gives the
    // later steps one value per grid point.
    f.values.assign(grid.begin(), grid.begin() + static_cast<std::ptrdiff_t>(f.bitmap.size()));
    f.ndpts = f.npoints;
}

void expand_rows(GB2FLD& f, int32_t kx, int32_t ky, std::span<float> grid) {
    const auto npts = static_cast<std::size_t>(f.npoints);
    // g2_qrexp writes to f.values, so its input must first move out of there; grid is free until
    // the final reorientation.
    std::copy_n(f.values.begin(), npts, grid.begin());
    // Running sums with one closing entry, so that row k spans starts[k] to starts[k + 1]: lengths
    // 3, 5, 4 give 0, 3, 8, 12.
    std::vector<int32_t> starts(f.opt_list.size() + 1, 0);
    for (std::size_t k = 0; k < f.opt_list.size(); ++k)
        starts[k + 1] = starts[k] + f.opt_list[k];
    const auto full = static_cast<std::size_t>(int64_t{kx} * ky);
    if (full > f.values.size()) f.values.resize(full);
    g2_qrexp(static_cast<int32_t>(f.opt_list.size()), starts, grid.first(npts), kx, ky, f.values);
    // From here on the field counts as a full grid, and this is the number the caller gets.
    f.npoints = kx * ky;
}

void replace_substitutes(G2Trace& trace, GB2FLD& f, float missing) {
    const int32_t mgmt = tv(f.drt_values, 6);
    const auto substitute = [&](int32_t word) {
        // Type 0 means floating-point data, and the template word then holds the bits of an IEEE
        // float; otherwise the word is the number itself, so 9999 becomes 9999.0.
        return tv(f.drt_values, 4) == 0 ? g2_ieee_word(word) : static_cast<float>(word);
    };
    const float primary = substitute(tv(f.drt_values, 7));
    const float secondary = substitute(tv(f.drt_values, 8));
    trace.line("gb2_ugem: missing value management %f %f", static_cast<double>(primary),
               static_cast<double>(secondary));
    for (float& v : f.values) {
        // The secondary substitute counts under management 2 alone. The tolerance is absolute:
        // near 9999 neighbouring floats lie about 0.001 apart, so there it amounts to equality.
        if (std::fabs(v - primary) < 1.0E-6f || (mgmt == 2 && std::fabs(v - secondary) < 1.0E-6f))
            v = missing;
    }
}

// The values pass through f.values in stages, with grid as scratch space. The finished field lands
// in grid at the last step, and npoints is set after that.
nimbo::Grib2Status unpack(G2Trace& trace, G2Bytes bytes, int32_t power, float missing, int32_t kx,
                          int32_t ky, int32_t scan, int32_t& npoints, std::span<float> grid) {
    if (kx < 1 || ky < 1) return trace.damaged("gb2_ugem: KX %d or KY %d below 1", kx, ky);
    if (int64_t{kx} * ky > static_cast<int64_t>(grid.size()))
        return trace.damaged("gb2_ugem: grid of %zu points below KX x KY", grid.size());
    Walk w;
    if (const nimbo::Grib2Status st = walk_sections(trace, bytes, w); st != nimbo::kNoFailure)
        return st;
    trace.line("gb2_ugem: calling unpack routines...");
    GB2FLD f;
    if (const nimbo::Grib2Status st = unpack_sections(trace, w, f, kx, ky);
        st != nimbo::kNoFailure) {
        trace.line("Could not unpack grib2 sections [jerr = %d]", st.number());
        return st;
    }
    // The map has to come first, because the row lengths of a thinned grid add up to all its
    // points, including those without a packed value.
    if (f.bitmap_indicator != 255 && !f.bitmap.empty()) apply_bitmap(trace, f, missing, grid);
    if (!f.opt_list.empty()) expand_rows(f, kx, ky, grid);
    // Done before the scaling below, because the substitutes are compared with the values as
    // unpacked.
    if ((f.idrsnum == 2 || f.idrsnum == 3) && tv(f.drt_values, 6) != 0)
        replace_substitutes(trace, f, missing);
    trace.line("gb2_ugem: continue on-2...");
    if (power != 0) {
        // A power of 2 turns 3.5 into 350. Missing points are skipped, since scaling would make
        // them look like data; the exact comparison works because they were set from this same
        // float.
        const auto s = static_cast<float>(g2_intpow(10.0, power));
        for (float& v : f.values)
            if (v != missing) v *= s;
    }
    nimbo::GempakStatus st;
    g2_reorient(kx, ky, scan, f.values, grid, st);
    nimbo::ignore_status(st); // always kNoFailure
    npoints = f.npoints;
    return nimbo::kNoFailure;
}

} // namespace

// The detailed statuses go no further than here: the caller sees kNoFailure or kG2Unpackable.
// After a failure grid may hold intermediate values, so the status has to be checked before the
// grid is used.
void gb2_ugem(std::span<const unsigned char> bytes, int32_t power, float missing, int32_t kx,
              int32_t ky, int32_t scan, int32_t& npoints, std::span<float> grid,
              nimbo::GempakStatus& status) {
    npoints = 0;
    G2Trace trace(nimbo::resolve("NIMBOSCAN-C.TXT"));
    trace.line("gb2_ugem start 1: %d",
               static_cast<int32_t>(std::min<std::size_t>(bytes.size(), INT32_MAX)));
    // Any failure of the unpacking is the record's: it cannot be unpacked.
    status = nimbo::kNoFailure;
    // Buffer sizes follow counts in the record, so running out of memory is treated as a record
    // that cannot be unpacked. Other exceptions pass through.
    try {
        if (unpack(trace, bytes, power, missing, kx, ky, scan, npoints, grid).failed())
            status = nimbo::kG2Unpackable;
    } catch (const std::bad_alloc&) {
        trace.line("gb2_ugem: out of memory");
        status = nimbo::kG2Unpackable;
    }
    if (status != nimbo::kNoFailure) npoints = 0;
}

// Adapter for a record held as 32-bit words. The header gives, in this order, the power of ten,
// KX, KY and the scan mode.
void DP_UGB2(std::span<const int32_t> words, int32_t word_count, std::span<const int32_t, 4> header,
             float missing, int32_t& npoints, std::span<float> grid, nimbo::GempakStatus& status) {
    nimbo::trace("DP_UGB2 START");
    npoints = 0;
    status = nimbo::kNoFailure;
    const std::string stars(52, '*');
    nimbo::runlog::line(stars);
    nimbo::runlog::line(stars);
    nimbo::runlog::line("DP_UGB2: NEED TO CALL gb2_ugem");
    nimbo::runlog::line(stars);
    nimbo::runlog::line(stars);
    // A negative word count becomes 0, and one beyond the span is cut to it. With no words the
    // unpacking fails and the status reports it.
    const std::size_t nwords =
        std::min(static_cast<std::size_t>(std::max(word_count, 0)), words.size());
    // The words are viewed as octets in memory order, without swapping: 10 words give 40 octets.
    const auto bytes = std::as_bytes(words.first(nwords));
    gb2_ugem({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, header[0],
             missing, header[1], header[2], header[3], npoints, grid, status);
    nimbo::runlog::line("DP_UGB2: gb2_ugem: iret = " + std::to_string(status.number()));
    nimbo::trace("DP_UGB2 END");
}
