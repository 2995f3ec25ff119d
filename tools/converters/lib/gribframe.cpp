/*
 * Takes GRIB messages out of a file, rebuilds a GRIB2 message of several fields as messages of one
 * field each, and checks that the counts and sizes a field declares agree with the octets it
 * holds. GribFileReader moves through the file with head(), after which next() copies the message
 * and next_undefined() looks only at a few octets and steps over the rest. split_fields, one_field
 * and the GRIB2 size check all walk a message through grib2_sections, so they share its bounds.
 * declared_size_error looks at one field, so a message of several goes through split_fields first.
 * Failures come back as text that completes a sentence about the message, and an empty text means
 * that no check failed.
 */
#include "gribframe.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <unistd.h>

#include "core/io/bits.h"
#include "gempak/grib2/scaling_check.h"

namespace nimbo::converters {

namespace {

using Span = std::span<const unsigned char>;

// Octets [at, at + n) as a big-endian number (n up to 8); the caller has
// checked that they lie inside.
uint64_t octets(Span b, std::size_t at, int n) {
    uint64_t v = 0;
    // Each step moves the earlier octets up by 8 bits, so the first one ends highest: 01 02 03
    // gives 0x010203, or 66051.
    for (int k = 0; k < n; ++k)
        v = (v << 8) | b[at + static_cast<std::size_t>(k)];
    return v;
}

// Compares without a terminator, and tests the length first, so a text that would run past the end
// is simply not there.
bool is_text(Span b, std::size_t at, const char* text) {
    const std::size_t n = std::strlen(text);
    return at + n <= b.size() && std::memcmp(b.data() + at, text, n) == 0;
}

// GRIB writes a missing number as all bits set. A grid whose rows have different lengths gives its
// row length this way, and then rows times columns cannot be checked.
constexpr uint32_t kMissing4 = 0xFFFFFFFFu;
constexpr uint64_t kMissing2 = 0xFFFFu;

// Set bits among the first `count` bits of `bits`.
uint64_t bits_set(Span bits, uint64_t count) {
    uint64_t n = 0;
    const uint64_t whole = count / 8;
    for (uint64_t k = 0; k < whole; ++k)
        n += static_cast<uint64_t>(std::popcount(bits[static_cast<std::size_t>(k)]));
    // Bits count from the top of an octet, so the shift drops the ones after `count`. For 12 bits,
    // one whole octet is counted and the next is shifted right by 4. The test also keeps the octet
    // after the last whole one from being read when nothing of it is wanted.
    if (const auto rest = static_cast<int>(count % 8))
        n += static_cast<uint64_t>(std::popcount(
            static_cast<unsigned>(bits[static_cast<std::size_t>(whole)] >> (8 - rest))));
    return n;
}

// Rounds up to whole octets: 13 bits take 2, 16 bits take 2 and 0 bits take none.
uint64_t octets_for_bits(uint64_t bits) {
    return (bits + 7) / 8;
}

// The sections of a GRIB2 message: offset and length of each, in order.
struct Section {
    int number;
    std::size_t at, length;
    // `m` must be the same message the section was found in; the offsets mean nothing in another,
    // and grib2_sections has already held them inside that one.
    Span bytes(Span m) const { return m.subspan(at, length); }
};
// Walks from the end of the 16-octet section 0 by each section's declared length until it stands
// exactly on the closing "7777". The message must have at least 20 octets, or the subtractions
// from its size wrap around. Gives nullopt and a reason in `why` on failure. The order and
// repetition of sections are not judged here: split_fields and one_field do that.
std::optional<std::vector<Section>> grib2_sections(Span m, std::string& why) {
    std::vector<Section> out;
    std::size_t at = 16;
    while (true) {
        if (at + 4 == m.size() && is_text(m, at, "7777")) return out;
        // A section needs 5 octets (length and number) in front of the 4 of "7777". Passing this
        // also keeps the subtraction of `at` below from wrapping.
        if (at + 5 > m.size() - 4) {
            why = "the sections do not reach \"7777\"";
            return std::nullopt;
        }
        const uint64_t len = octets(m, at, 4);
        const int number = m[at + 4];
        // A length under 5 could not cover the section's own header, and a length of 0 would leave
        // the walk on the same octet for good.
        if (len < 5 || len > m.size() - 4 - at) {
            why = "section " + std::to_string(number) + " at octet " + std::to_string(at + 1) +
                  " declares " + std::to_string(len) + " octets, more than the message holds";
            return std::nullopt;
        }
        if (number < 1 || number > 7) {
            why =
                "unknown section " + std::to_string(number) + " at octet " + std::to_string(at + 1);
            return std::nullopt;
        }
        out.push_back({number, at, static_cast<std::size_t>(len)});
        at += static_cast<std::size_t>(len);
    }
}

// Checks of the packed data of a GRIB2 field: n values of section 5 `s5`
// in section 7 `s7`.
std::string grib2_data_error(Span s5, Span s7, uint64_t n) {
    const uint64_t tmpl = octets(s5, 9, 2);
    const uint64_t payload = s7.size() - 5;
    const Span data = s7.subspan(5);
    if (tmpl == 0 || tmpl == 2 || tmpl == 3 || tmpl == 40 || tmpl == 41) {
        if (s5.size() < 20) return "section 5 is too short for its template";
    }
    if (grib2::scales_packed_integers(static_cast<int32_t>(tmpl)) && s5.size() >= 20) {
        // E and D are 16-bit sign-and-magnitude numbers.
        const auto signed16 = [&](std::size_t at) {
            // The top bit is the sign and the other 15 the size: 0x8003 is -3, where two's
            // complement would read -32765.
            const auto v = static_cast<int32_t>(octets(s5, at, 2));
            return v & 0x8000 ? -(v & 0x7FFF) : v;
        };
        // The reference value is handed over as its 32 raw bits, followed by E, D and the bits per
        // value.
        const std::string why =
            grib2::scaling_error(static_cast<uint32_t>(octets(s5, 11, 4)), signed16(15),
                                 signed16(17), s5[19]);
        if (!why.empty()) return "section 5 gives " + why;
    }
    if (tmpl == 0) {
        // Simple packing lays the values end to end with no padding between them: 10 values of 12
        // bits are 120 bits, or 15 octets. With 0 bits each value equals the reference, and no
        // data is needed.
        const uint64_t bits = s5[19];
        if (octets_for_bits(n * bits) > payload)
            return std::to_string(n) + " values of " + std::to_string(bits) + " bits need " +
                   std::to_string(octets_for_bits(n * bits)) + " octets, the data section holds " +
                   std::to_string(payload);
        return {};
    }
    if (tmpl == 4) {
        if (s5.size() < 12) return "section 5 is too short for its template";
        const int precision = s5[11];
        // Values stored as IEEE reals: precision 1, 2 or 3 means 4, 8 or 16 octets each, and 0
        // here marks a code that is none of them.
        const uint64_t size = precision == 1 ? 4 : precision == 2 ? 8 : precision == 3 ? 16 : 0;
        if (size == 0) return "unknown precision " + std::to_string(precision);
        if (n * size > payload) return "the data section is shorter than its values";
        return {};
    }
    if (tmpl == 2 || tmpl == 3) {
        // Template 3 is template 2 with two more octets, the order of differencing and the size of
        // its descriptors, which are read at 47 and 48 below.
        const std::size_t need = tmpl == 2 ? 47 : 49;
        if (s5.size() < need) return "section 5 is too short for its template";
        const int ref_bits = s5[19];
        const uint64_t groups = octets(s5, 31, 4);
        const uint64_t width_ref = s5[35];
        const int width_bits = s5[36];
        const uint64_t length_ref = octets(s5, 37, 4);
        const uint64_t length_step = s5[41];
        const uint64_t last_length = octets(s5, 42, 4);
        const int length_bits = s5[46];
        uint64_t at = 0; // octets of section 7's data used so far
        if (tmpl == 3) {
            // The first values of the differencing and the overall minimum.
            const int order = s5[47], size = s5[48];
            if (size > 4)
                return "spatial differencing descriptors of " + std::to_string(size) + " octets";
            // One first value for each order, and then the minimum, all of the same size: order 2
            // with 2-octet numbers takes (2 + 1) * 2 = 6 octets ahead of the group descriptors.
            at = order == 0 ? 0 : static_cast<uint64_t>((order + 1) * size);
        }
        if (n == 0) return {};
        // Values of no bits are the reference value throughout: a constant
        // field needs no groups.
        if (groups == 0 && ref_bits == 0) return {};
        // Having no more groups than values also bounds the loop below by the count of values.
        if (groups == 0 || groups > n)
            return std::to_string(groups) + " groups for " + std::to_string(n) + " values";
        // Three lists follow one another, the groups' references, widths and lengths, and each is
        // padded to a whole octet. So each is rounded up by itself: 3 references of 9 bits are 27
        // bits and take 4 octets, and the widths start at the fifth.
        at += octets_for_bits(groups * static_cast<uint64_t>(ref_bits));
        const uint64_t widths_at = at;
        at += octets_for_bits(groups * static_cast<uint64_t>(width_bits));
        const uint64_t lengths_at = at;
        at += octets_for_bits(groups * static_cast<uint64_t>(length_bits));
        // Has to come before the loop, which reads widths and lengths at these offsets without a
        // check of its own.
        if (at > payload)
            return std::to_string(groups) + " groups need " + std::to_string(at) +
                   " octets of descriptors, the data section holds " + std::to_string(payload);
        // The group lengths must add up to the values, and the values of
        // the groups must fit in what is left.
        uint64_t total = 0, bits = 0;
        // A width is the common reference plus the stored number. A length is the reference plus a
        // step times the stored number: reference 10, step 2 and stored 3 give 16. The last
        // group's length is given outright in section 5, since the remainder need not fit that
        // step, so its entry in the list is not read.
        for (uint64_t g = 0; g < groups; ++g) {
            const uint64_t width =
                width_ref +
                read_bits(data, static_cast<int64_t>(widths_at * 8 + g * width_bits), width_bits);
            const uint64_t length =
                g + 1 == groups
                    ? last_length
                    : length_ref + length_step * read_bits(data,
                                                           static_cast<int64_t>(lengths_at * 8 +
                                                                                g * length_bits),
                                                           length_bits);
            total += length;
            // Tested at every group, so the loop stops at the first excess.
            if (total > n)
                return "the group lengths add up to more than the " + std::to_string(n) + " values";
            bits += length * width;
        }
        if (total != n)
            return "the group lengths add up to " + std::to_string(total) + ", not to the " +
                   std::to_string(n) + " values";
        // `at` is no more than `payload` after the check of the descriptors, so the subtraction
        // cannot wrap.
        if (octets_for_bits(bits) > payload - at)
            return "the groups' values need " + std::to_string(octets_for_bits(bits)) +
                   " octets, the data section holds " + std::to_string(payload - at) +
                   " after their descriptors";
        return {};
    }
    if (tmpl == 40 || tmpl == 41) {
        if (s5[19] == 0 || n == 0) return {}; // a constant field has no image
        uint64_t width = 0, height = 0;
        if (tmpl == 40) {
            // A JPEG2000 code stream: SOC, then SIZ with the image extent
            // and its offset, and the first component's depth: unsigned
            // values of fewer than 32 bits.
            if (payload < 45 || data[0] != 0xFF || data[1] != 0x4F || data[2] != 0xFF ||
                data[3] != 0x51)
                return "the data section does not hold a JPEG2000 code stream";
            // The extent is measured from the reference grid's origin, so the offset is taken off.
            // The min() turns an offset beyond the extent into a width of 0 instead of a huge
            // unsigned number, and 0 points cannot match the count, which is above 0 here.
            width = octets(data, 8, 4) - std::min(octets(data, 8, 4), octets(data, 16, 4));
            height = octets(data, 12, 4) - std::min(octets(data, 12, 4), octets(data, 20, 4));
            const int depth = data[42];
            // The top bit of the depth marks signed values and the other seven hold the depth less
            // one: 0x0F is 16 unsigned bits. An image with no components is refused too.
            if (octets(data, 40, 2) == 0 || (depth & 0x80) != 0 || (depth & 0x7F) + 1 > 31)
                return "a JPEG2000 image of signed or over-long values";
        } else {
            static constexpr unsigned char kSignature[] = {0x89, 'P',  'N',  'G',
                                                           0x0D, 0x0A, 0x1A, 0x0A};
            if (payload < 24 || std::memcmp(data.data(), kSignature, 8) != 0 ||
                !is_text(data, 12, "IHDR"))
                return "the data section does not hold a PNG image";
            width = octets(data, 16, 4);
            height = octets(data, 20, 4);
            // The bits of a pixel (depth times the channels of the colour
            // type) hold one value in whole octets.
            static constexpr int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
            const int colour = data[25];
            const uint64_t pixel =
                colour < 7 ? static_cast<uint64_t>(data[24]) * kChannels[colour] : 0;
            // Values of 12 bits need pixels of (12 + 7) / 8 * 8 = 16 bits. A colour type with no
            // channels in the table gives 0, which never matches, as values of 0 bits have
            // returned already.
            if (pixel != (static_cast<uint64_t>(s5[19]) + 7) / 8 * 8)
                return "PNG pixels of " + std::to_string(pixel) + " bits for values of " +
                       std::to_string(s5[19]) + " bits";
            // Every chunk inside the data section, up to the closing IEND.
            uint64_t at = 8;
            for (;;) {
                if (payload - at < 12) return "the PNG image runs past the data section";
                const uint64_t length = octets(data, static_cast<std::size_t>(at), 4);
                // Keeps `at` within `payload` after each step, which the subtraction at the top of
                // the loop relies on.
                if (length > payload - at - 12) return "a PNG chunk runs past the data section";
                if (is_text(data, static_cast<std::size_t>(at + 4), "IEND")) break;
                at += 12 + length;
            }
        }
        // Both sides have at most 32 bits, so the product fits in 64.
        if (width * height != n)
            return "an image of " + std::to_string(width) + " x " + std::to_string(height) +
                   " points for " + std::to_string(n) + " values";
        return {};
    }
    return {};
}

// Checks the field from the outside in: sections, grid points, earth, bitmap, packed data. Each
// count is trusted only after the one before it agrees, so grib2_data_error gets a number of
// values that matches the grid. Expects the sections of one field; where a number repeats, the
// last one counts.
std::string grib2_size_error(Span m) {
    std::string why;
    const auto sections = grib2_sections(m, why);
    if (!sections) return why;
    const Section *s3 = nullptr, *s5 = nullptr, *s6 = nullptr, *s7 = nullptr;
    for (const Section& s : *sections) {
        if (s.number == 3) s3 = &s;
        if (s.number == 5) s5 = &s;
        if (s.number == 6) s6 = &s;
        if (s.number == 7) s7 = &s;
    }
    if (!s3 || !s5 || !s6 || !s7) return "a section of the field is missing";
    if (s3->length < 14 || s5->length < 11 || s6->length < 6)
        return "a section is too short for its contents";
    const Span g = s3->bytes(m), d = s5->bytes(m), b = s6->bytes(m);
    // Spherical harmonics (templates 50 to 53) describe no earth and no
    // points: their refusal is the grid's kind, said once ecCodes reads it.
    const uint64_t grid_template = octets(g, 12, 2);
    const bool spectral = grid_template >= 50 && grid_template <= 53;
    // The size of the earth is read up to octet 30 of section 3. Only spectral templates may be
    // shorter, because their shape is taken as 0 below and those octets stay unread.
    if (s3->length < 30 && !spectral) return "a section is too short for its contents";

    // Points of the grid against its rows and columns (the grids that
    // give both at octets 31 to 38).
    const uint64_t points = octets(g, 6, 4);
    static constexpr std::array<uint64_t, 9> kRowsColumns = {0, 1, 2, 3, 10, 20, 30, 31, 40};
    // Templates outside the list keep something else at these octets, so their number of points is
    // taken as declared.
    if (std::find(kRowsColumns.begin(), kRowsColumns.end(), grid_template) != kRowsColumns.end()) {
        if (g.size() < 38) return "section 3 is too short for its template";
        const uint64_t ni = octets(g, 30, 4), nj = octets(g, 34, 4);
        if (ni != kMissing4 && nj != kMissing4 && ni * nj != points)
            return "a grid of " + std::to_string(ni) + " x " + std::to_string(nj) + " declares " +
                   std::to_string(points) + " points";
    }

    // An earth whose size the grid gives: a radius (shape 1) or two axes
    // (shapes 3 and 7), none of them missing or 0.
    const int shape = spectral ? 0 : g[14];
    // A size is one octet of scale factor followed by four of value, hence `at` and `at + 1`.
    const auto given = [&](std::size_t at) {
        return g[at] != 0xFF && octets(g, at + 1, 4) != 0 && octets(g, at + 1, 4) != kMissing4;
    };
    if ((shape == 1 && !given(15)) || ((shape == 3 || shape == 7) && (!given(20) || !given(25))))
        return "an earth of shape " + std::to_string(shape) + " without its size";

    // Values against the points and the bitmap.
    const uint64_t values = octets(d, 5, 4);
    const int indicator = b[5];
    // The bitmap's length is tested before bits_set, which reads as many octets as `points` asks
    // for. Padding bits after the last point are not counted.
    if (indicator == 0) {
        if (b.size() - 6 < octets_for_bits(points))
            return "a bitmap of " + std::to_string(b.size() - 6) + " octets for " +
                   std::to_string(points) + " points";
        const uint64_t defined = bits_set(b.subspan(6), points);
        if (defined != values)
            return "the bitmap marks " + std::to_string(defined) + " points, section 5 declares " +
                   std::to_string(values) + " values";
    } else if (indicator == 255) {
        if (values != points)
            return std::to_string(values) + " values for " + std::to_string(points) +
                   " points without a bitmap";
    } else {
        // Catches 254 as well, a bitmap given earlier in the message: split_fields has put the
        // real bitmap in its place by the time a field comes here.
        return "bitmap indicator " + std::to_string(indicator) + " is not supported";
    }
    return grib2_data_error(d, s7->bytes(m), values);
}

// GRIB1 sections carry no number, so they are taken in fixed order, and the product section's
// flags tell whether a grid and a bitmap follow. The message must have at least 12 octets, for
// section 0 and "7777". What cannot be worked out stays an empty optional, and the checks that
// need it are left out.
std::string grib1_size_error(Span m) {
    std::size_t at = 8;
    // Takes the next section, whose length is in its first 3 octets, and moves `at` past it.
    // `least` is the size up to which the code below reads without asking again.
    const auto section = [&](std::size_t least, Span& out) {
        if (at + 3 > m.size() - 4) return false;
        const auto len = static_cast<std::size_t>(octets(m, at, 3));
        if (len < least || len > m.size() - 4 - at) return false;
        out = m.subspan(at, len);
        at += len;
        return true;
    };
    Span pds, gds, bms, bds;
    if (!section(28, pds)) return "the product section does not fit the message";
    const bool has_gds = (pds[7] & 0x80) != 0, has_bms = (pds[7] & 0x40) != 0;
    if (has_gds && !section(32, gds)) return "the grid section does not fit the message";
    if (has_bms && !section(6, bms)) return "the bitmap section does not fit the message";
    if (!section(11, bds)) return "the data section does not fit the message";
    if (at + 4 != m.size()) return "the sections do not end at \"7777\"";

    std::optional<uint64_t> points, values;
    if (has_gds) {
        const int type = gds[5];
        const uint64_t ni = octets(gds, 6, 2), nj = octets(gds, 8, 2);
        // Only these grid types are taken to give columns and rows here. A missing count leaves
        // `points` empty.
        if ((type == 0 || type == 1 || type == 3 || type == 4 || type == 5) && ni != kMissing2 &&
            nj != kMissing2)
            points = ni * nj;
    }
    if (has_bms) {
        if (octets(bms, 4, 2) != 0) return "predefined bitmaps are not supported";
        const uint64_t bits = (bms.size() - 6) * 8;
        const uint64_t unused = bms[3];
        if (unused > bits) return "the bitmap section is too short";
        if (points && bits - unused < *points) return "the bitmap is shorter than the grid";
        // With a known grid only its own points are counted, so filler after them does not matter.
        // Otherwise the unused bits at the end are left off.
        values = bits_set(bms.subspan(6), points.value_or(bits - unused));
    } else {
        values = points;
    }
    const int flags = bds[3] >> 4, unused = bds[3] & 0x0F;
    const uint64_t bits = bds[10];
    // The two masked flags stand for spherical harmonics and for complex packing, whose size is
    // not values times bits. A field of 0 bits is constant and needs no data.
    if ((flags & 0xC) == 0 && values && bits > 0) {
        const uint64_t room = (bds.size() - 11) * 8;
        // The first test guards the subtraction in the second. For example, 10 values of 12 bits
        // need 120 bits, and 16 octets with 8 unused bits hold just that.
        if (room < static_cast<uint64_t>(unused) || room - unused < *values * bits)
            return std::to_string(*values) + " values of " + std::to_string(bits) +
                   " bits do not fit the data section";
    }
    return {};
}

} // namespace

// The size found here is what head() measures each declared length against, so octets added to the
// file later are not seen.
GribFileReader::GribFileReader(std::FILE* f) : f_(f) {
    if (f_ && std::fseek(f_, 0, SEEK_END) == 0) {
        size_ = std::ftell(f_);
        std::rewind(f_);
    }
}

// Scans on from the stream's position to the next "GRIB", passing over whatever lies between
// messages, and reads section 0 into `h`. On Message the stream stands right behind section 0,
// where next() goes on reading. Broken is returned only once `h.start` is set, which resume_after
// needs.
GribFileReader::Result GribFileReader::head(Head& h, std::string& why) {
    if (!f_) return Result::End;
    // Find "GRIB".
    uint32_t window = 0;
    int64_t read = 0;
    for (int c; (c = std::fgetc(f_)) != EOF;) {
        // The window holds the last four octets read, so a "GRIB" is found at any offset, even
        // right after a partial one such as "GRGRIB".
        window = (window << 8) | static_cast<unsigned char>(c);
        if (++read >= 4 && window == 0x47524942u) break;
    }
    if (window != 0x47524942u) return Result::End;
    h.start = std::ftell(f_) - 4;
    start_ = h.start;
    h.bytes[0] = 'G';
    h.bytes[1] = 'R';
    h.bytes[2] = 'I';
    h.bytes[3] = 'B';
    if (std::fread(h.bytes + 4, 1, 4, f_) != 4) {
        why = "is truncated in its first section";
        return Result::Broken;
    }
    h.edition = h.bytes[7];
    if (h.edition == 2) {
        if (std::fread(h.bytes + 8, 1, 8, f_) != 8) {
            why = "is truncated in its first section";
            return Result::Broken;
        }
        h.length = octets(Span(h.bytes, 16), 8, 8);
    } else if (h.edition == 1) {
        h.length = octets(Span(h.bytes, 8), 4, 3);
        // In GRIB1 the top bit of the 24-bit length marks a large message whose length is counted
        // in another way, so the number cannot be used as octets.
        if (h.length & 0x800000u) {
            why = "is a GRIB1 message of over 8 MB, which cannot be read";
            return Result::Broken;
        }
    } else {
        why = "has the unknown edition " + std::to_string(h.edition);
        return Result::Broken;
    }
    const int64_t present = size_ - h.start;
    h.size = h.edition == 2 ? 16 : 8;
    // Comes before next() sizes its buffer, so a false length cannot ask for more memory than the
    // file has octets. The least message is section 0 and "7777".
    if (h.length < h.size + 4 || h.length > static_cast<uint64_t>(present)) {
        why = "declares " + std::to_string(h.length) + " octets, " + std::to_string(present) +
              " are present";
        return Result::Broken;
    }
    return Result::Message;
}

// Goes back to just behind the "GRIB" of the bad message and not to its declared end, since that
// length may be wrong and a good message may start inside it. The 4 octets ensure that the same
// "GRIB" is not found again.
GribFileReader::Result GribFileReader::resume_after(const Head& h) {
    std::fseek(f_, static_cast<long>(h.start + 4), SEEK_SET);
    return Result::Broken;
}

// Copies the whole message, section 0 from `h` and the rest from the stream. After Broken the
// caller can call again and gets the next message, as resume_after has placed the stream.
GribFileReader::Result GribFileReader::next(Bytes& message, std::string& why) {
    Head h;
    if (const Result r = head(h, why); r != Result::Message)
        return r == Result::Broken ? resume_after(h) : r;
    message.resize(static_cast<std::size_t>(h.length));
    std::memcpy(message.data(), h.bytes, h.size);
    const std::size_t rest = message.size() - h.size;
    if (std::fread(message.data() + h.size, 1, rest, f_) != rest) {
        why = "is truncated";
        return resume_after(h);
    }
    if (!is_text(message, message.size() - 4, "7777")) {
        why = "does not end with \"7777\"";
        return resume_after(h);
    }
    return Result::Message;
}

// Tells whether the message may hold undefined points without loading it. `may` is true where an
// octet that would settle it cannot be read. Afterwards the stream stands at the message's end,
// ready for the next call.
GribFileReader::Result GribFileReader::next_undefined(bool& may, std::string& why) {
    Head h;
    if (const Result r = head(h, why); r != Result::Message) return r;
    // Octets of the message, read where they lie; false past its end.
    const int fd = fileno(f_);
    // pread leaves the stream's own position and buffer alone, so these reads can jump about
    // between sections.
    const auto at = [&](uint64_t offset, unsigned char* out, std::size_t n) {
        return offset + n <= h.length &&
               pread(fd, out, n, static_cast<off_t>(h.start + static_cast<int64_t>(offset))) ==
                   static_cast<ssize_t>(n);
    };
    may = true;
    unsigned char b[23];
    if (h.edition == 1) {
        // Octet 8 of the product section, whose 0x40 bit says that a bitmap follows.
        if (at(8, b, 8)) may = (b[7] & 0x40) != 0;
    } else {
        may = false;
        // Stops at the first section that allows undefined points, and at the closing "7777",
        // where offset + 4 equals the length.
        for (uint64_t offset = 16; !may && offset + 4 < h.length;) {
            if (!at(offset, b, 5)) {
                may = true;
                break;
            }
            const uint64_t len = octets(Span(b, 5), 0, 4);
            const int number = b[4];
            if (len < 5) {
                may = true;
            } else if (number == 6) {
                // Anything but 255 (no bitmap) counts, a reference to an earlier bitmap included.
                may = !at(offset, b, 6) || b[5] != 255;
            } else if (number == 5) {
                const bool read = at(offset, b, 11);
                const uint64_t templ = read ? octets(Span(b, 11), 9, 2) : 0;
                // Complex packing can mark missing values inside the data with no bitmap at all;
                // octet 23 of section 5 is 0 when it does not.
                may = !read || ((templ == 2 || templ == 3) && (!at(offset, b, 23) || b[22] != 0));
            }
            offset += len;
        }
    }
    if (std::fseek(f_, static_cast<long>(h.start + static_cast<int64_t>(h.length)), SEEK_SET) !=
        0) {
        why = "cannot be read";
        return Result::Broken;
    }
    return Result::Message;
}

// Says whether a message is already a single field that stands by itself. A GRIB2 message must
// have each section once and in order, with only section 2 optional. A field whose bitmap is said
// to lie earlier (254) fails, as there is nothing earlier to find it in.
bool one_field(Span m) {
    if (m.size() >= 8 && is_text(m, 0, "GRIB") && m[7] == 1) return true;
    if (m.size() < 20 || !is_text(m, 0, "GRIB") || m[7] != 2) return false;
    std::string why;
    const auto sections = grib2_sections(m, why);
    if (!sections) return false;
    std::vector<int> numbers;
    for (const Section& s : *sections) {
        numbers.push_back(s.number);
        if (s.number == 6 && (s.length < 6 || m[s.at + 5] == 254)) return false;
    }
    return numbers == std::vector<int>{1, 2, 3, 4, 5, 6, 7} ||
           numbers == std::vector<int>{1, 3, 4, 5, 6, 7};
}

// Later fields of a GRIB2 message may leave out sections that have not changed. Sections 1 3 4 5 6
// 7 4 5 6 7 are two fields, and the second is written out with the same 1 and 3. An error anywhere
// clears the fields already built, so the caller gets all of them or none. A GRIB1 message is
// copied as it is.
MessageFields split_fields(Span m) {
    MessageFields out;
    if (m.size() < 8 || !is_text(m, 0, "GRIB")) {
        out.error = "is not a GRIB message";
        return out;
    }
    if (m[7] == 1) {
        out.fields.emplace_back(m.begin(), m.end());
        return out;
    }
    if (m[7] != 2 || m.size() < 20) {
        out.error = "is not a GRIB message";
        return out;
    }
    const auto sections = grib2_sections(m, out.error);
    if (!sections) return out;

    // Sections in force while walking: 1, 2, 3 and the bitmap, then each
    // field's 4 to 7.
    const Section *s1 = nullptr, *s2 = nullptr, *s3 = nullptr, *s4 = nullptr, *s5 = nullptr,
                  *s6 = nullptr, *bitmap = nullptr;
    int previous = 0;
    for (const Section& s : *sections) {
        // Section 1 comes first; after it 2 or 3; after 7 a new field
        // starts at 2, 3 or 4; otherwise the numbers rise by one.
        const int n = s.number;
        // This order guarantees that 1, 3, 4, 5 and 6 have been seen whenever a 7 is reached, so
        // `s6` can be used there without a test; only `s2` may still be null.
        const bool in_order = previous == 0   ? n == 1
                              : previous == 1 ? (n == 2 || n == 3)
                              : previous == 7 ? (n >= 2 && n <= 4)
                                              : n == previous + 1;
        if (!in_order) {
            out.error =
                "section " + std::to_string(n) + " follows section " + std::to_string(previous);
            out.fields.clear();
            return out;
        }
        previous = n;
        switch (n) {
        case 1:
            s1 = &s;
            break;
        case 2:
            s2 = &s;
            break;
        case 3:
            s3 = &s;
            break;
        case 4:
            s4 = &s;
            break;
        case 5:
            s5 = &s;
            break;
        case 6:
            s6 = &s;
            // Kept apart from `s6` because a field in between may have no bitmap (255), and a
            // later 254 still means the last one given.
            if (s.length >= 6 && m[s.at + 5] == 0) bitmap = &s;
            break;
        case 7: {
            const Section* bits = s6;
            if (s6->length >= 6 && m[s6->at + 5] == 254) {
                if (!bitmap) {
                    out.error = "field " + std::to_string(out.fields.size() + 1) +
                                " refers to an earlier bitmap that the message does not hold";
                    out.fields.clear();
                    return out;
                }
                bits = bitmap;
            }
            // Section 0 is copied for its discipline and edition; its total length is still that
            // of the whole message until it is rewritten below.
            Bytes f(m.begin(), m.begin() + 16);
            for (const Section* part : {s1, s2, s3, s4, s5, bits, &s})
                if (part)
                    f.insert(f.end(), m.begin() + static_cast<std::ptrdiff_t>(part->at),
                             m.begin() + static_cast<std::ptrdiff_t>(part->at + part->length));
            f.insert(f.end(), {'7', '7', '7', '7'});
            // Writes the new total, "7777" included, big-endian into octets 9 to 16: a field of
            // 300 octets (0x012C) ends in 01 2C. It has to follow the last insert.
            for (int k = 0; k < 8; ++k)
                f[8 + static_cast<std::size_t>(k)] =
                    static_cast<unsigned char>((f.size() >> (8 * (7 - k))) & 0xFF);
            out.fields.push_back(std::move(f));
            break;
        }
        }
    }
    // Catches a field cut off before its data, and a message with no sections at all, where
    // `previous` is still 0.
    if (previous != 7) {
        out.error = "the message ends after section " + std::to_string(previous);
        out.fields.clear();
    }
    return out;
}

// Chooses the check by edition. The least sizes, 20 and 12 octets, are section 0 and "7777", and
// both checks subtract those 4 octets without testing again.
std::string declared_size_error(Span field) {
    if (field.size() >= 8 && is_text(field, 0, "GRIB")) {
        if (field[7] == 2 && field.size() >= 20) return grib2_size_error(field);
        if (field[7] == 1 && field.size() >= 12) return grib1_size_error(field);
    }
    return "is not a GRIB message";
}

} // namespace nimbo::converters
