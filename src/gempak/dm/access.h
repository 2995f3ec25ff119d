// The data-management file access: opening a file and loading its label and
// tables into DMTBLK, reading its words through an 8-slot cache of 512-byte
// blocks with byte-order, real-format and missing-value conversion, and its
// key names. Statuses: kNoFailure, or the failures of the data management
// (gempak/statuses.h) listed with each routine. File numbers run from 1 to
// 8; the opener always takes 1.
//
// Word numbers count from 1 across the file. A read that reaches outside the
// file fails with kDmOutsideFile before anything is read (the output is
// zeros), and a
// block that cannot be read is never kept in the cache, so every later read
// of it fails again.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/format/fixed_text.h"
#include "gempak/statuses.h"

// Opens and loads a file (always as file number 1, replacing the file held
// there). Returns label words 24 (file type), 25 (source), 11 (rows), 15
// (columns), 19 (parts) and 9 (file headers). Statuses: kDmCannotOpen;
// kDmNoLabel; kDmBadKindForWriting, a kind outside 2 to 11 opened for
// writing; kDmBadCount, a count of the label or tables below 0 or above the
// tables (32,000 rows and columns, 12 keys, 20 parts, 44 parameters, 10 file
// headers, 62 free entries); kDmOutsideFile, a table outside the file;
// kDmPackingNotSetUp, a packed part whose packing cannot be set up. On
// failure the file is closed and its tables are empty.
void DM_OPEN(std::string_view filnam, bool wrtflg, bool shrflg, int32_t& iflno, int32_t& iftype,
             int32_t& ifsrce, int32_t& nrow, int32_t& ncol, int32_t& nprt, int32_t& nfhdrs,
             nimbo::GempakStatus& iret);
// Ends the use of a file number: its cached blocks and packing slots are
// released and its file is closed; its tables stay loaded.
void DM_CLOS(int32_t iflno, nimbo::GempakStatus& iret);
// Always file number 1, kNoFailure.
void DM_GETF(int32_t& iflno, nimbo::GempakStatus& iret);
// kDmBadFileNumber unless the file number is 1 to 8.
void DM_CHKF(int32_t iflno, nimbo::GempakStatus& iret);

// The loaders DM_OPEN calls, in this order.
void DM_RLBL(int32_t iflno, nimbo::GempakStatus& iret);
void DM_RDMG(int32_t iflno, nimbo::GempakStatus& iret);
void DM_RKEY(int32_t iflno, nimbo::GempakStatus& iret);
void DM_RHDA(int32_t iflno, nimbo::GempakStatus& iret);
void DM_RPRT(int32_t iflno, nimbo::GempakStatus& iret);
void DM_RFIL(int32_t iflno, nimbo::GempakStatus& iret);

// Integers from word isword: byte order, then the file's missing integer to
// -9999.
void DM_RINT(int32_t iflno, int64_t isword, std::span<int32_t> idata, nimbo::GempakStatus& iret);
// Reals from word isword: byte order and real format, then every value
// within 0.1 of the file's missing real to -9999.0. A machine kind outside
// 2 to 11: kDmBadMachineKind and the values as stored.
void DM_RFLT(int32_t iflno, int64_t isword, std::span<float> rdata, nimbo::GempakStatus& iret);
// Four-character names, as stored.
void DM_RCH4(int32_t iflno, int64_t isword, std::span<nimbo::C4> names, nimbo::GempakStatus& iret);
// nchar characters as stored, cut to the length of str; nothing for a count
// below 1.
void DM_RSTR(int32_t iflno, int64_t isword, int32_t nchar, std::span<char> str,
             nimbo::GempakStatus& iret);

// Block (from 1) and position in the block (from 1) of a word;
// kDmOutsideFile for a word below 1.
void DM_WORD(int64_t iword, int64_t& iblk, int32_t& ipos, nimbo::GempakStatus& iret);
// The cache slot (1 to 8) that holds a block of the file, reading it on a
// miss; kDmOutsideFile (and slot 0, rderr true) when it cannot be read.
void DM_RREC(int32_t iflno, int64_t iblk, int32_t& islot, bool& rderr, nimbo::GempakStatus& iret);
// The next cache slot to reuse, written back first when a write is pending.
void DM_NXTC(int32_t& islot, nimbo::GempakStatus& iret);
// Writes back the file's write-pending slots (kDmWriteFailed when that
// fails).
void DM_FWRT(int32_t iflno, nimbo::GempakStatus& iret);

// Key names and counts.
void DM_KEYS(int32_t iflno, int32_t& nrkeys, std::span<nimbo::C4> keyrow, int32_t& nckeys,
             std::span<nimbo::C4> keycol, nimbo::GempakStatus& iret);
// The first row key of that name, else the first column key: kind "ROW" or
// "COL" and position (from 1); kDmNoSuchKey when neither has it.
void DM_FKEY(int32_t iflno, std::string_view key, std::string& type, int32_t& loc,
             nimbo::GempakStatus& iret);

namespace nimbo::dm {

// Bulk reads for whole records, straight from the file in one read and
// converted in one pass (the cache is not involved): integers with the byte
// order only (packed bit strings: no missing-integer step), reals as
// DM_RFLT, raw words as stored. Statuses kDmOutsideFile and
// kDmBadMachineKind.
GempakStatus read_packed_words(int32_t iflno, int64_t isword, std::span<int32_t> words);
GempakStatus read_reals(int32_t iflno, int64_t isword, std::span<float> reals);
GempakStatus read_raw_words(int32_t iflno, int64_t isword, std::span<int32_t> words);
// Words as stored, through the cache.
GempakStatus read_cached_raw(int32_t iflno, int64_t isword, std::span<int32_t> words);

} // namespace nimbo::dm
