// The test-data writer of GEMPAK data-management files: any byte order and
// machine kind (VAX reals for kind 2), own missing values, deleted rows and
// columns, parts of every data type, file headers, grid records of every
// packing, and the damage the reader must survive (label words, pointers and
// lengths overridden, the file cut short). For the tests, the fuzz seeds and
// the benchmarks; the program only reads these files.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nimbo::gempakwriter {

using Bytes = std::vector<unsigned char>;

// A word of the file, written by what it holds: integers and reals in the
// file's byte order (reals of kind 2 as VAX reals), text and raw bytes as
// given.
struct Word {
    enum Kind : uint8_t { Int, Real, Text, Raw };
    Kind kind = Int;
    uint32_t bits = 0;
};
Word iw(int32_t v);
Word rw(float v);
Word cw(std::string_view four);      // four characters, blank-padded
Word raw(const unsigned char* four); // four bytes as stored
using Words = std::vector<Word>;
Words ints(std::span<const int32_t> v);
Words reals(std::span<const float> v);

struct Param {
    std::string name;
    int32_t scale = 0, offset = 0, nbits = 0;
};
struct Part {
    std::string name = "GRID";
    int32_t lenhdr = 2, type = 5;
    std::vector<Param> params;
};
struct FileHeader {
    std::string name;
    int32_t type = 1;
    Words values;
    std::optional<int32_t> declared{}; // declared length; else the number of values
    std::optional<int32_t> stored{};   // stored length word; else the number of values
};
// A row or column header: flag word (-9999: not in use), then the keys.
struct Header {
    int32_t flag = 1;
    Words keys;
};
// A data record of (row, column, part), parts counted from 1.
struct Record {
    int32_t row = 1, col = 1, part = 1;
    Words header, data;
    std::optional<int32_t> length{};  // length word; else header plus data
    std::optional<int32_t> pointer{}; // pointer word written instead of the record's
};

struct DmSpec {
    int32_t kind = 7;        // machine kind, word 26
    bool big_endian = false; // byte order of the file's integers and IEEE reals
    int32_t missing_int = -9999;
    float missing_real = -9999.0f;
    int32_t file_type = 3, source = 0, version = 1;
    std::string label = "GEMPAK DATA MANAGEMENT FILE ";
    std::vector<std::string> row_keys, col_keys;
    std::vector<Header> rows, cols;
    std::vector<Part> parts;
    std::vector<FileHeader> file_headers;
    std::vector<std::array<int32_t, 2>> free_entries;
    int32_t nfree = -1; // free-entry count word; -1: the entries given
    std::vector<Record> records;
    std::map<int32_t, int32_t> label_words; // label words written instead (as integers)
    int64_t truncate = -1;                  // the file cut to this many bytes
};

// Where the tables and records landed (word numbers from 1).
struct Layout {
    int32_t pfhdr = 0, prkeys = 0, pckeys = 0, prowh = 0, pcolh = 0, pprt = 0, pdmg = 0, pdata = 0;
    std::vector<int32_t> records; // pointer of each record, in the order given
    int64_t words = 0;
};

Bytes build(const DmSpec& spec, Layout* layout = nullptr);
void write(const std::filesystem::path& path, const DmSpec& spec, Layout* layout = nullptr);

// Grid files: one row key, the ten grid column keys, a part GRID of type 5
// and the file headers NAVB and ANLB.
struct Grid {
    std::array<int32_t, 2> time1{}, time2{}; // GDT1 GTM1, GDT2 GTM2
    int32_t level1 = 850, level2 = -1;
    Word vcord = iw(1);
    std::string param = "TMPK"; // up to 12 characters
    int32_t kx = 0, ky = 0;
    Words extra_header; // grid header words after KX and KY
    Words data;         // packing word, packing record, packed words
    bool deleted = false;
};
// lenhdr: the GRID header length (KX, KY and the grid header proper).
DmSpec grid_file(const std::vector<Grid>& grids, int32_t lenhdr = 2,
                 std::string_view projection = "LCC");

// Packed words of a bit string: values of nbits bits one after another
// from the most significant bit of word 1, as integers.
Words bit_string(std::span<const uint32_t> values, int32_t nbits);
// Grid data of each packing: the packing word, its record, the packed words.
Words pack_none(std::span<const float> values);
Words pack_grib(std::span<const uint32_t> values, int32_t nbits, float ref, float scale,
                int32_t misflg, std::optional<int32_t> npts = {});
// The values packed as GRIB: value = round((v - ref) / scale); -9999.0 as
// all ones (and the missing flag set when there is one).
Words pack_grib_reals(std::span<const float> values, int32_t nbits, float ref, float scale);
Words pack_nmc(std::span<const int16_t> values, float ref, float scale,
               std::optional<int32_t> npts = {});
Words pack_dif(std::span<const uint32_t> values, int32_t nbits, int32_t misflg, int32_t ppr,
               float first, float scale, float dref, std::optional<int32_t> npts = {});
// A GRIB2 message in the record's framing (sections 1 to 7 with their
// length words), stored as it is.
Words pack_grib2(std::span<const unsigned char> framed, int32_t power, int32_t kx, int32_t ky,
                 int32_t scan, float missing);
// Packed-real records of a type 4 part: per record the parameters' values,
// the first parameter in the least significant bits of word 1.
Words pack_records(std::span<const Param> params, std::span<const std::vector<uint32_t>> records);

} // namespace nimbo::gempakwriter
