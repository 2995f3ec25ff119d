/*
 * Makes GRIB2 sections out of plain values and takes existing messages apart into the same form.
 * BitWriter collects the bits of a body, section puts length and number before it, and the
 * builders for sections 1 to 7 rest on these two. frame then joins sections, each behind a length
 * word of its own, as simple_message does for a whole small grid. For real files, split_messages
 * finds the messages and reframe picks one field of a message and frames its sections.
 */
#include "grib2make.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/io/gbytes.h"
#include "core/text/numerics.h"
#include "gempak/grib2/templates.h"

namespace nimbo::grib2make {

void BitWriter::put(uint32_t value, int32_t nbits) {
    // The buffer has to cover the new bits before SBYTEC writes into it: 6 bits after the first 5
    // need (5 + 6 + 7) / 8 = 2 octets.
    bytes_.resize(static_cast<std::size_t>((bit_ + nbits + 7) / 8), 0);
    SBYTEC(bytes_, static_cast<int32_t>(value), static_cast<int32_t>(bit_), nbits);
    bit_ += nbits;
}

// GRIB2 stores a sign bit and the magnitude, not two's complement: -2 in one octet is 0x82.
void BitWriter::put_signed(int64_t value, int32_t octets) {
    const uint64_t magnitude = static_cast<uint64_t>(value < 0 ? -value : value);
    put(value < 0 ? 1 : 0, 1);
    put(static_cast<uint32_t>(magnitude), 8 * octets - 1);
}

void BitWriter::put_ieee(float value) {
    put(std::bit_cast<uint32_t>(value), 32);
}

void BitWriter::align() {
    // Bit 11 moves to 16. The octets skipped into are there already, filled with zeros by put.
    bit_ = (bit_ + 7) / 8 * 8;
}

Bytes section(int32_t number, std::span<const unsigned char> body) {
    BitWriter w;
    // The length counts its own four octets and the number's one, so a body of 10 gives 15.
    w.put(static_cast<uint32_t>(body.size() + 5), 32);
    w.put(static_cast<uint32_t>(number), 8);
    Bytes b = w.bytes();
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes template_entries(int32_t kind, int32_t number, std::span<const int32_t> values) {
    const auto t = nimbo::grib2::find_template(kind, number);
    // An unknown template gives an empty result, which drs_section takes as its cue to write plain
    // words.
    if (!t) return {};
    std::vector<int32_t> widths = t->widths;
    if (t->extension) {
        // How many entries the extension has depends on the values, so the widths can't be settled
        // before they are known.
        if (const auto ext = g2_tplext(*t, values, INT64_MAX))
            widths.insert(widths.end(), ext->ext_widths.begin(), ext->ext_widths.end());
    }
    BitWriter w;
    for (std::size_t k = 0; k < widths.size(); ++k) {
        // Missing values become zeros, so the template keeps its full length; surplus values are
        // ignored.
        const int32_t v = k < values.size() ? values[k] : 0;
        // A negative width marks a signed entry of that many octets.
        if (widths[k] < 0)
            w.put_signed(v, -widths[k]);
        else
            w.put(static_cast<uint32_t>(v), 8 * widths[k]);
    }
    return w.bytes();
}

Bytes ident_section() {
    BitWriter w;
    // Pairs of value and octet count. They add up to 16 octets, which makes a section of 21.
    for (const auto& [v, octets] : std::initializer_list<std::pair<uint32_t, int>>{{7, 2},
                                                                                   {0, 2},
                                                                                   {2, 1},
                                                                                   {1, 1},
                                                                                   {1, 1},
                                                                                   {2024, 2},
                                                                                   {3, 1},
                                                                                   {4, 1},
                                                                                   {12, 1},
                                                                                   {0, 1},
                                                                                   {0, 1},
                                                                                   {0, 1},
                                                                                   {1, 1}})
        w.put(v, 8 * octets);
    return section(1, w.bytes());
}

std::vector<int32_t> latlon_values(int32_t nx, int32_t ny, int32_t scan) {
    std::vector<int32_t> v(19, 0);
    // Only entries 7, 8 and 18 come from the arguments; the rest are the same for grids of any
    // size.
    v[0] = 6;
    v[7] = nx;
    v[8] = ny;
    v[11] = 10000000;
    v[14] = 20000000;
    v[15] = 10000000;
    v[16] = 1000000;
    v[17] = 1000000;
    v[18] = scan;
    return v;
}

Bytes grid_section(int32_t gdt, std::span<const int32_t> values, int32_t npoints,
                   int32_t list_octets, std::span<const int32_t> list) {
    BitWriter w;
    w.put(0, 8);
    w.put(static_cast<uint32_t>(npoints), 32);
    w.put(static_cast<uint32_t>(list_octets), 8);
    w.put(list_octets ? 1 : 0, 8);
    w.put(static_cast<uint32_t>(gdt), 16);
    Bytes b = w.bytes();
    const Bytes t = template_entries(3, gdt, values);
    b.insert(b.end(), t.begin(), t.end());
    BitWriter l;
    // Each number takes list_octets octets, so a list needs a width other than 0.
    for (int32_t n : list)
        l.put(static_cast<uint32_t>(n), 8 * list_octets);
    b.insert(b.end(), l.bytes().begin(), l.bytes().end());
    return section(3, b);
}

Bytes product_section(int32_t pdt, std::span<const int32_t> values, std::span<const float> coords) {
    BitWriter w;
    // The count of coordinates leads the body, but the coordinates themselves come after the
    // template.
    w.put(static_cast<uint32_t>(coords.size()), 16);
    w.put(static_cast<uint32_t>(pdt), 16);
    Bytes b = w.bytes();
    const Bytes t = template_entries(4, pdt, values);
    b.insert(b.end(), t.begin(), t.end());
    BitWriter c;
    for (float v : coords)
        c.put_ieee(v);
    b.insert(b.end(), c.bytes().begin(), c.bytes().end());
    return section(4, b);
}

Bytes drs_section(int32_t ndpts, int32_t drt, std::span<const int32_t> values) {
    BitWriter w;
    w.put(static_cast<uint32_t>(ndpts), 32);
    w.put(static_cast<uint32_t>(drt), 16);
    Bytes b = w.bytes();
    Bytes t = template_entries(5, drt, values);
    if (t.empty()) {
        // A template the tables do not hold: its values as 4-octet words.
        BitWriter raw;
        for (int32_t v : values)
            raw.put(static_cast<uint32_t>(v), 32);
        t = raw.bytes();
    }
    b.insert(b.end(), t.begin(), t.end());
    return section(5, b);
}

Bytes bitmap_section(int32_t indicator, std::span<const uint8_t> bits) {
    BitWriter w;
    w.put(static_cast<uint32_t>(indicator), 8);
    // One bit per point; 10 points take two octets, the last filled up with zeros.
    for (uint8_t v : bits)
        w.put(v, 1);
    return section(6, w.bytes());
}

Bytes data_section(std::span<const unsigned char> data) {
    return section(7, data);
}

std::vector<int32_t> drt_head(float R, int32_t E, int32_t D, int32_t nbits) {
    // Template values are integers, so the reference value travels as its IEEE bit pattern, not
    // rounded.
    return {std::bit_cast<int32_t>(R), E, D, nbits, 0};
}

Bytes pack_bits(std::span<const uint32_t> ints, int32_t nbits) {
    // Rounded up to whole octets: three values of 5 bits take 2. With nbits 0 the result is empty.
    Bytes b(static_cast<std::size_t>((static_cast<int64_t>(ints.size()) * nbits + 7) / 8), 0);
    if (nbits > 0)
        SBYTESC(b, {reinterpret_cast<const int32_t*>(ints.data()), ints.size()}, 0, nbits, 0,
                static_cast<int32_t>(ints.size()));
    return b;
}

Bytes frame(std::span<const Bytes> sections) {
    Bytes out;
    for (const Bytes& s : sections) {
        BitWriter w;
        // An empty section still gets its length word, a zero, and so keeps its place in the
        // order.
        w.put(static_cast<uint32_t>(s.size()), 32);
        out.insert(out.end(), w.bytes().begin(), w.bytes().end());
        out.insert(out.end(), s.begin(), s.end());
    }
    return out;
}

Bytes simple_message(int32_t nx, int32_t ny, float R, int32_t E, int32_t D, int32_t nbits,
                     std::span<const uint32_t> ints, int32_t scan) {
    const int32_t n = nx * ny;
    // The empty second entry stands for the absent section 2. Indicator 255 means that no bitmap
    // applies, so no bits follow it. ints should hold nx * ny values to match the point count.
    const Bytes s[] = {ident_section(),
                       {},
                       grid_section(0, latlon_values(nx, ny, scan), n),
                       product_section(),
                       drs_section(n, 0, drt_head(R, E, D, nbits)),
                       bitmap_section(255),
                       data_section(pack_bits(ints, nbits))};
    return frame(s);
}

std::vector<Bytes> split_messages(std::span<const unsigned char> file) {
    std::vector<Bytes> out;
    int64_t at = 0;
    while (true) {
        int64_t offset = 0, length = 0;
        SKGB(file, at, static_cast<int64_t>(file.size()) - at, offset, length);
        if (length == 0) break;
        const auto m =
            file.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
        out.emplace_back(m.begin(), m.end());
        // Going on behind the message found lets the search pass over whatever lies between
        // messages; a length of 0 ends it.
        at = offset + length;
    }
    return out;
}

Bytes reframe(std::span<const unsigned char> message, int32_t field) {
    // Sections by number as they come; a field ends with its section 7.
    std::span<const unsigned char> sec[8];
    int32_t fields = 0;
    int64_t at = 16;
    const auto size = static_cast<int64_t>(message.size());
    // Starts behind the 16 octets of section 0 and stops before the 4 octets of the end section,
    // with room for a length and a number to be read.
    while (at + 5 <= size - 4) {
        int32_t len = 0, number = 0;
        GBYTEC(message, len, static_cast<int32_t>(8 * at), 32);
        GBYTEC(message, number, static_cast<int32_t>(8 * at + 32), 8);
        // A length below 5 would not even cover the section's own head, and 0 would keep the loop
        // in place.
        if (len < 5 || number < 1 || number > 7 || at + len > size) return {};
        // A later section replaces the one of the same number, and the others stay. In 1 3 4 5 6 7
        // 4 5 6 7, field 2 gets the second 4 to 7 with the first 1 and 3; section 2 stays empty.
        sec[number] = message.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(len));
        at += len;
        if (number == 7 && ++fields == field) {
            std::vector<Bytes> parts;
            for (int k = 1; k <= 7; ++k)
                parts.emplace_back(sec[k].begin(), sec[k].end());
            return frame(parts);
        }
    }
    // The message has fewer fields than asked for; fields count from 1, so 0 ends here as well.
    return {};
}

std::vector<int32_t> as_words(std::span<const unsigned char> bytes) {
    // 5 octets make two words, the rest of the last one zero. The octets keep their memory order,
    // so the integers depend on the host.
    std::vector<int32_t> w((bytes.size() + 3) / 4, 0);
    if (!bytes.empty()) std::memcpy(w.data(), bytes.data(), bytes.size());
    return w;
}

} // namespace nimbo::grib2make
