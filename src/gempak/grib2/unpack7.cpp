// Section 7: the data section, decoded by its data representation template.
#include <new>

#include "gempak/grib2/data.h"
#include "gempak/grib2/primitives.h"

using namespace nimbo::grib2;

namespace {

// Simple-packed values must lie inside the data octets.
bool packed_fit(G2Bytes data, int64_t count, int32_t nbits) {
    // Both factors are 64-bit here, so a large count cannot overflow the product. Ten values of 12
    // bits need 120 bits and just fit 15 octets; an eleventh would be refused.
    return count * nbits <= static_cast<int64_t>(data.size()) * 8;
}

nimbo::Grib2Status refuse(G2Trace& trace, int32_t idrsnum) {
    trace.line("g2_unpack7: Data Representation Template 5.%d not yet implemented.", idrsnum);
    return nimbo::kG2NotDecoded;
}

// Picks the decoder by template number. The values span holds exactly ndpts elements, and data is
// sec without its five header octets. Failures of simunpack and comunpack are mapped to one status
// each, whereas the spectral 5.51, JPEG 2000 and PNG decoders return their own.
nimbo::Grib2Status decode(G2Trace& trace, G2Bytes sec, G2Bytes data, int32_t gdt_number,
                          std::span<const int32_t> gdt, int32_t idrsnum,
                          std::span<const int32_t> drt, int32_t ndpts, std::span<float> values) {
    const int32_t nbits = tv(drt, 3);
    switch (idrsnum) {
    case 0:
        if (nbits > 32) return trace.damaged("g2_unpack7: bits per value %d above 32", nbits);
        if (!packed_fit(data, ndpts, nbits))
            return trace.damaged("g2_unpack7: packed values outside section 7");
        return simunpack(data, drt, ndpts, values) == nimbo::kNoFailure ? nimbo::kNoFailure
                                                                        : nimbo::kG2NoList;
    case 2:
    case 3:
        return comunpack(trace, data, static_cast<int32_t>(sec.size()), idrsnum, drt, ndpts,
                         values) == nimbo::kNoFailure
                   ? nimbo::kNoFailure
                   : nimbo::kG2ComplexFailed;
    case 50:
        // The count must be checked first: with no points, ndpts - 1 would be negative and
        // subspan(1) would start beyond the end of an empty span.
        if (ndpts < 1) return trace.damaged("g2_unpack7: no values for spectral data");
        if (nbits > 32) return trace.damaged("g2_unpack7: bits per value %d above 32", nbits);
        if (!packed_fit(data, ndpts - 1, nbits))
            return trace.damaged("g2_unpack7: packed values outside section 7");
        // The first coefficient is not among the packed values: it stands in the template as an
        // IEEE word. The ndpts - 1 packed ones therefore go to values[1] onwards.
        if (simunpack(data, drt, ndpts - 1, values.subspan(1)) != nimbo::kNoFailure)
            return nimbo::kG2NoList;
        values[0] = g2_ieee_word(tv(drt, 4));
        return nimbo::kNoFailure;
    case 51:
        // The decoder takes its three truncation numbers from the first three grid template
        // values, which have that meaning only in the spectral grid templates 3.50 to 3.53.
        if (gdt_number < 50 || gdt_number > 53) {
            trace.line("g2_unpack7: Cannot use GDT 3.%d to unpack Data Section 5.51.", gdt_number);
            return nimbo::kG2SpectralGridMismatch;
        }
        return specunpack(trace, data, drt, ndpts, tv(gdt, 0), tv(gdt, 1), tv(gdt, 2), values);
    case 40:
    case 40000:
        return jpcunpack(trace, data, drt, ndpts, values);
    case 41:
    case 40010:
        return pngunpack(trace, data, drt, ndpts, values);
    default:
        return refuse(trace, idrsnum);
    }
}

} // namespace

// The header is read at pos without moving it, so on every failure pos still points at the
// section's start.
nimbo::Grib2Status g2_unpack7(G2Trace& trace, G2Bytes sec, int64_t& pos, int32_t gdt_number,
                              std::span<const int32_t> gdt, int32_t idrsnum,
                              std::span<const int32_t> drt, int32_t ndpts,
                              std::vector<float>& values) {
    values.clear();
    if (sec.size() < 5) return trace.damaged("g2_unpack7: section shorter than its header");
    int32_t length = 0, number = 0;
    g2_rdbit(sec, length, pos, 32);
    g2_rdbit(sec, number, pos + 32, 8);
    if (number != 7) {
        trace.line("g2_unpack7: Not Section 7 data.");
        trace.line("g2_unpack7: Not Section 7 data.");
        return nimbo::kG2WrongSection;
    }
    if (static_cast<int64_t>(length) != static_cast<int64_t>(sec.size()))
        return trace.damaged("g2_unpack7: section length %d differs from its length word %zu",
                             length, sec.size());
    if (ndpts < 0) return trace.damaged("g2_unpack7: ndpts %d below 0", ndpts);
    try {
        // A field of no points still gets one zero element, while decode receives an empty span.
        values.assign(static_cast<std::size_t>(ndpts == 0 ? 1 : ndpts), 0.0f);
    } catch (const std::bad_alloc&) {
        return nimbo::kG2NoList;
    }
    trace.line("g2_unpack7 start: idrsnum =  %d", idrsnum);
    const nimbo::Grib2Status st =
        decode(trace, sec, sec.subspan(5), gdt_number, gdt, idrsnum, drt, ndpts,
               std::span(values).first(static_cast<std::size_t>(ndpts)));
    if (st != nimbo::kNoFailure) {
        // Swapping with an empty vector releases the storage, which clear() would keep, and leaves
        // no half-decoded values behind.
        std::vector<float>().swap(values);
        return st;
    }
    // The length counts octets and includes the header, while pos counts bits.
    pos += 8 * static_cast<int64_t>(length);
    trace.line("g2_unpack7 end: ierr,ndpts =  %d,%d", 0, ndpts);
    return nimbo::kNoFailure;
}
