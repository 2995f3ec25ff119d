// GRIB2 utility routines beside the unpacking: an IEEE conversion, the
// spectral and JPEG 2000 decoders with their own conventions, the template
// tables as slot modules, the release of a field record and an index
// builder for messages held in memory. The bit-field family (GBYTE ...) is
// in core/gbytes.h.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gempak/grib2/gb2fld.h"
#include "gempak/statuses.h"

// As g2_rdieee, except that exponent 255 gives +-3.4028235E38.
// The program does not call it: its tests do.
void RDIEEE(std::span<const int32_t> words, std::span<float> reals, int32_t count);

// specunpack with J, K, M from the caller; a 64- or 128-bit subset (or data
// that do not fit) writes its message to the run log and gives zeros.
// The program does not call it: its tests do.
void SPECUNPACK(std::span<const unsigned char> packed, int32_t octets, std::span<const int32_t> drt,
                int32_t ndpts, int32_t J, int32_t K, int32_t M, std::span<float> values);
// The JPEG 2000 field as the data section's decoder gives it: R everywhere
// for 0 bits; 0 everywhere for a code stream it refuses.
// The program does not call it: its tests do.
void JPCUNPACK(std::span<const unsigned char> packed, int32_t octets, std::span<const int32_t> drt,
               int32_t ndpts, std::span<float> values);

// Template modules: GRIDTEMPLATES has 26 slots, PDSTEMPLATES 50, over the
// same widths as the section readers' tables. Slots count from 1.
// The program does not call it: its tests do.
int32_t GETGRIDINDEX(int32_t number);
// The program does not call it: its tests do.
void GETGRIDTEMPLATE(int32_t number, int32_t& count, std::vector<int32_t>& widths, bool& extension,
                     nimbo::Grib2Status& status);
// The program does not call it: its tests do.
void EXTGRIDTEMPLATE(int32_t number, std::span<const int32_t> values, int32_t& count,
                     std::vector<int32_t>& widths);
// The program does not call it: its tests do.
int32_t GETGDTLEN(int32_t number);
// The program does not call it: its tests do.
int32_t GETPDSINDEX(int32_t number);
// The program does not call it: its tests do.
void GETPDSTEMPLATE(int32_t number, int32_t& count, std::vector<int32_t>& widths, bool& extension,
                    nimbo::Grib2Status& status);
// EXTPDSTEMPLATE lengthens the table's templates as the section readers do,
// and 4.33, 4.34, 4.35, 4.53, 4.54, 4.57, 4.60 and 4.61, which the table
// does not hold, by their WMO layouts (template_modules.cpp); other numbers
// are left as they are.
// The program does not call it: its tests do.
void EXTPDSTEMPLATE(int32_t number, std::span<const int32_t> values, int32_t& count,
                    std::vector<int32_t>& widths);
// The program does not call it: its tests do.
int32_t GETPDTLEN(int32_t number);

// Releases every list of the field record.
// The program does not call it: its tests do.
void GF_FREE(GB2FLD& field);

// Index records of the fields of one message at buffer[lskip ...] of length
// lgrib (see the index record layout in ixgb2.cpp). cbuf receives numfld
// records of mlen octets in all. kNoFailure; kIxNoBuffer; kIxNotEdition2;
// kIxBufferNotGrown; kIxBadSection, a section of another number (the end
// section among them) or one that does not fit the message. On the last two
// the
// message length is reduced by the offset reached, and `more` is set when
// it was false and more than one product section was counted.
// The program does not call it: its tests do.
void IXGB2(std::span<const unsigned char> buffer, int32_t lskip, int32_t& lgrib,
           std::vector<char>& cbuf, int32_t& numfld, int32_t& mlen, bool& more,
           nimbo::Grib2Status& status);
