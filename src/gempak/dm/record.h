// Data records of a data-management file: one record of a row, column and
// part, its header and its data unpacked into reals by the part's data type
// (1 reals, 4 packed reals, 5 grid with a packing word: 0 none, 1 GRIB, 2
// NMC, 3 difference, 5 GRIB2).
//
// A record is read in one piece and converted in one pass; its pointer and
// length words come through the block cache. Nothing is read outside the
// file and nothing is written outside the caller's spans: a record whose
// points do not fit `data` gives kDmNoRoom, a packing record that does not
// describe its data (points other than KX x KY of the record header, packed
// words too few for the points, rows of no points) kDmBadPacking; the count
// is then 0.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "gempak/statuses.h"

// Reads the record of (irow, icol, part): the header receives the part's
// header length in words (as many as fit), data the values, nword their
// count (0 on any failure). Statuses: kDmOutsideTable, a row or column
// outside the file; kDmNoSuchPart; kDmWrongDataType, a data type other than
// 1, 4 and 5; kDmNoData (pointer 0, or a length not above the header
// length); kDmBadCount, a length above 10,000,000 words or beyond the end of
// the file; kDmOutsideFile, a pointer outside the file;
// kDmPackingNotANumber, a packing record's real that is no number; those of
// the unpacking (gempak/dm/dp.h, and kG2Unpackable).
void DM_RDTR(int32_t iflno, int32_t irow, int32_t icol, std::string_view prtnam,
             std::span<int32_t> header, std::span<float> data, int32_t& nword,
             nimbo::GempakStatus& iret);
// Unpacks the grid data of a type 5 record: nword words from isword, the
// packing word first. Packings 4, 6 and others: kDmBadPacking.
void DM_RPKG(int32_t iflno, int64_t isword, int32_t nword, std::span<float> data, int32_t& nout,
             nimbo::GempakStatus& iret);
// The GRIB2 message of a packing-5 record: nword words from isword, handed
// as stored to the GRIB2 unpacker with the packing record's four integer
// words and its missing value. kDmNoBuffer when no buffer can be had.
void DM_RPKG2(int32_t iflno, int64_t isword, int32_t nword, std::span<const int32_t, 4> iiword,
              float rrword, int32_t& nout, std::span<float> data, nimbo::GempakStatus& iret);
// Unpacks the packed records of a type 4 part (part number from 1): the
// count is parameters times records. Not a packed part: kDmNotPackedPart; a
// word count not a whole number of records: kDmPartialRecords; a word count
// below 1: count 0.
void DM_UNPK(int32_t iflno, int32_t iprt, int32_t nword, std::span<const int32_t> ibitst,
             int32_t& nout, std::span<float> data, nimbo::GempakStatus& iret);
