// GRIB2 messages for the tests, the fuzz target and the benchmarks: hand-made
// sections written with the bit-field writers, and real messages re-framed
// the way a GEMPAK packing-5 record holds them (section 0 and "7777"
// dropped, a 32-bit big-endian length word before each section).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace nimbo::grib2make {

using Bytes = std::vector<unsigned char>;

// Writes bit fields one after another, most significant bit first.
class BitWriter {
  public:
    void put(uint32_t value, int32_t nbits);
    // A sign-and-magnitude entry of `octets` octets.
    void put_signed(int64_t value, int32_t octets);
    void put_ieee(float value);
    void align(); // to the next octet
    const Bytes& bytes() const { return bytes_; }

  private:
    Bytes bytes_;
    int64_t bit_ = 0;
};

// A section: its length (header included), its number, then body.
Bytes section(int32_t number, std::span<const unsigned char> body);
// Template entries by the widths of the system's tables (extension entries
// after the base ones, by the rules for the values given).
Bytes template_entries(int32_t kind, int32_t number, std::span<const int32_t> values);

Bytes ident_section();
// Latitude/longitude template 3.0 values for an nx x ny grid.
std::vector<int32_t> latlon_values(int32_t nx, int32_t ny, int32_t scan);
Bytes grid_section(int32_t gdt, std::span<const int32_t> values, int32_t npoints,
                   int32_t list_octets = 0, std::span<const int32_t> list = {});
// Product template values (zeros when empty) and coordinate values.
Bytes product_section(int32_t pdt = 0, std::span<const int32_t> values = {},
                      std::span<const float> coords = {});
Bytes drs_section(int32_t ndpts, int32_t drt, std::span<const int32_t> values);
Bytes bitmap_section(int32_t indicator, std::span<const uint8_t> bits = {});
Bytes data_section(std::span<const unsigned char> data);

// The first five data representation entries: R (IEEE), E, D, bits, type.
std::vector<int32_t> drt_head(float R, int32_t E, int32_t D, int32_t nbits);
Bytes pack_bits(std::span<const uint32_t> ints, int32_t nbits);

// Sections 1 to 7 in the record's framing; an empty section is absent
// (length word 0).
Bytes frame(std::span<const Bytes> sections);

// A simple-packed nx x ny message (3.0, 4.0, 5.0, no bit map).
Bytes simple_message(int32_t nx, int32_t ny, float R, int32_t E, int32_t D, int32_t nbits,
                     std::span<const uint32_t> ints, int32_t scan = 0x40);

// The GRIB2 messages of a file's bytes, in order.
std::vector<Bytes> split_messages(std::span<const unsigned char> file);
// Field `field` (from 1) of a message in the record's framing; empty when
// the message has no such field.
Bytes reframe(std::span<const unsigned char> message, int32_t field = 1);
// Bytes as the record's 32-bit words (zero-padded), in memory order.
std::vector<int32_t> as_words(std::span<const unsigned char> bytes);

} // namespace nimbo::grib2make
