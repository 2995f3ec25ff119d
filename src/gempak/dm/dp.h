// Unpacking of packed grid data and of packed-real records: GRIB, NMC and
// difference packing of grid records, and the packing slots of parts whose
// reals are packed by a description of their own. Packed words are the
// record's words as integers of this machine; a bit string runs from the
// most significant bit of word 1 onwards.
//
// Every routine writes only inside the spans it is given: a point count
// below 0 or above the room of `grid` gives kDpNoRoom, packed words too few
// for the points kDpTooFewWords.
#pragma once

#include <cstdint>
#include <span>

#include "gempak/statuses.h"

// GRIB packing: value i is bits (i-1)b .. ib-1 of the string; point =
// value x scale + reference, and an all-ones value is -9999.0 when misflg is
// set. Bits outside 2 to 31: kDpBadBits; a scale of 0.0, or a scale or
// reference that is no number (NaN, infinite): kDpBadScale.
void DP_UGRB(std::span<const int32_t> idata, int32_t kxky, int32_t nbits, float qmin, float scale,
             bool misflg, std::span<float> grid, nimbo::GempakStatus& iret);
// NMC packing: signed 16-bit values, the low half of each word first; point
// = value x scale + reference. Bits other than 16: kDpBadBits; a scale of
// 0.0 or a scale or reference that is no number: kDpBadScale.
void DP_UNMC(std::span<const int32_t> idata, int32_t kxky, int32_t nbits, float qmin, float scale,
             bool misflg, std::span<float> grid, nimbo::GempakStatus& iret);
// Difference packing: rows of kx points, each point the previous one of its
// row plus value x scale plus the difference reference, each row's first
// point the previous row's first plus the same; the first point of the grid
// is p1. Points past the last whole row are left as they are. Bits outside
// 2 to 31: kDpBadBits; a scale, p1 or p2 that is no number: kDpBadScale; kx
// below 1: kDpTooFewWords.
void DP_UDIF(std::span<const int32_t> idata, int32_t kxky, int32_t nbits, float p1, float p2,
             float scale, bool misflg, int32_t kx, std::span<float> grid,
             nimbo::GempakStatus& iret);

// Sets up a packing slot for nparm parameters (scale exponents, offsets, bit
// counts): slot (1 to 160) and words per packed record. No free slot: slot 0
// and kDpNoFreeSlot; nparm outside 1 to 44: kDpBadParameterCount; a bit
// count outside 1 to 31: kDpBadBitCount.
void DP_SETP(int32_t nparm, std::span<const int32_t> iscale, std::span<const int32_t> ioffst,
             std::span<const int32_t> nbits, int32_t& iprkno, int32_t& nwordp,
             nimbo::GempakStatus& iret);
// Unpacks one packed record of a slot into its nparm reals; a value of all
// ones is -9999.0. A slot not in use or words too few: kDpNotUnpacked.
void DP_UNPK(int32_t iprkno, std::span<const int32_t> ibitst, std::span<float> data,
             nimbo::GempakStatus& iret);
// Frees a slot; kDpBadSlot outside 1 to 160.
void DP_ENDP(int32_t iprkno, nimbo::GempakStatus& iret);
