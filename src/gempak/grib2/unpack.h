// GRIB2 fields stored in GEMPAK grid records (packing 5), decoded by our own
// unpacker: the entry the packed-record reader calls.
//
// A packing-5 record holds four integer header words (power of ten, KX, KY,
// scanning mode), one real header word (the missing value) and the packed
// words: sections 1 to 7 of one GRIB2 message without section 0, each
// preceded by its length as a 32-bit big-endian word (a length of 0 or less
// marks the section absent; only section 2 may be).
//
// Decoded: simple, complex, complex with spatial differencing, spectral,
// JPEG 2000 (5.40, 5.40000) and PNG (5.41, 5.40010) packing. Every other
// template, and a damaged code stream or image, is refused: kG2Unpackable, the
// reason in the trace file and, for the image packings, a run-log line.
//
// Every call rewrites the trace file NIMBOSCAN-C.TXT in the program folder
// with the lines of this field (a failed check is named there).
#pragma once

#include <cstdint>
#include <span>

#include "gempak/statuses.h"

// Unpacks the GRIB2 message of a GEMPAK record into grid.
//   words       the record's packed words in file order (bytes not swapped)
//   word_count  how many of them belong to the record: the message is read
//               from the first word_count x 4 bytes and never beyond
//   header      power of ten (0: none), KX, KY, scanning mode (the bits
//               0x80, 0x40, 0x20 and 0x10 of GRIB2 Flag Table 3.4)
//   missing     written where the bit map is off and for missing values;
//               exempt from the power of ten
//   npoints     out: the grid points unpacked (KX x KY), 0 on failure
//   grid        out: KX x KY reals, i west to east fastest, j south to north
//               (only the first KX x KY are touched; a smaller grid fails)
//   status      out: 0, or -31 when the message cannot be unpacked (the grid
//               is then not to be used)
// Writes its banner and "DP_UGB2: gb2_ugem: iret = <status>" to the run log.
void DP_UGB2(std::span<const int32_t> words, int32_t word_count, std::span<const int32_t, 4> header,
             float missing, int32_t& npoints, std::span<float> grid, nimbo::GempakStatus& status);

// The same on the message bytes, with the header words spelled out.
void gb2_ugem(std::span<const unsigned char> bytes, int32_t power, float missing, int32_t kx,
              int32_t ky, int32_t scan, int32_t& npoints, std::span<float> grid,
              nimbo::GempakStatus& status);

// Thinned (quasi-regular) rows: R rows, row k holding thinned[starts[k] ..
// starts[k+1]-1], expanded to KY rows of KX values by linear interpolation
// along and between rows. Needs KX, KY >= 2, rows of at least one point and
// out of KX x KY values.
void g2_qrexp(int32_t R, std::span<const int32_t> starts, std::span<const float> thinned,
              int32_t KX, int32_t KY, std::span<float> out);
// One row of n values to KX values with the weights (KX - 1 - k) / (KX - 1).
void g2_qrrow(std::span<const float> row, int32_t n, std::span<float> out, int32_t KX,
              std::span<const double> weights);

// Copies KX x KY values stored in the scanning order `scan` into grid in
// west-to-east, south-to-north order; always kNoFailure.
void g2_reorient(int32_t KX, int32_t KY, int32_t scan, std::span<const float> field,
                 std::span<float> grid, nimbo::GempakStatus& status);
