// The grid fetch front end: the grid files named by the user (up to 8,
// joined by "+"), the time list of a time specification, and the fetch of
// one stored grid of file 1 by parameter name at the time, level and
// vertical coordinate set in the file's entry (DGTBLK).
//
// Time specifications: parts joined by ";" (at most 32), each a time
// (080915/1200F012, F012, LAST, FIRSTF006 ...), a range first-last or
// first-last-increment, a pair time:time, a range of pairs
// first1:first2-last1:last2-increment, or FIRST, LAST and ALL in a range
// (ALL stands for FIRST-LAST).
//
// Statuses (gempak/statuses.h): kDgGridNotRead; kDgStackEmpty; kDgBadTime, a
// bad time, specification or range, or the time list is full (2,000);
// kDgBadLevel; kDgBadVcoord; kDgFileUnavailable, the times of a file cannot
// be had, or the file cannot be reopened; kDgBadFileEntry, a file entry
// outside 1 to 8; kDgBadFileList, more than 8 files, or a bad list;
// kDgCannotOpen, the file cannot be opened; kDgListedFileNotOpened, a listed
// file cannot be opened.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gempak/grid/tables.h"
#include "gempak/statuses.h"

// A new file table from the list (and the output file, appended when it is
// not listed); an empty time list. Each file is opened and its first and
// last times kept.
void DG_NFIL(std::string_view gdfile, std::string_view gdoutf, nimbo::GempakStatus& iret);
// Appends the times of a specification to the time list.
void DG_NDTM(std::string_view tspec, nimbo::GempakStatus& iret);
// The first min(room, count) times of the list ("first:second" with `both`
// when there is a second) and a short range text of the first and the last
// (230101/00F06-F12).
void DG_QTMS(int32_t mxtim, bool both, std::vector<std::string>& timlst, int32_t& ntime,
             std::string& trange, nimbo::GempakStatus& iret);
// Fetches a grid of file 1 into `grid` (room = its size). Writes the
// status's line to the run log for the statuses of the front end.
void DG_GETS(std::string_view parm, int32_t& num, int32_t lvlflg, std::span<float> grid,
             nimbo::GempakStatus& iret);
// Resolves the request of the stack's top: times, levels (the level pair
// with lvlflg above 0), coordinate and parameter.
void DG_TOPS(std::string_view parm, int32_t& num, int32_t lvlflg, nimbo::gd::GridTimes& time,
             nimbo::gd::GridLevels& level, int32_t& ivcord, std::string& parm_out,
             nimbo::GempakStatus& iret);
// Searches the internal grid list; a match blanks the parameter.
void DG_FNDS(const nimbo::gd::GridTimes& time, const nimbo::gd::GridLevels& level, int32_t ivcord,
             std::string& parm, int32_t& num, nimbo::GempakStatus& iret);
// Writes an entry (1 to 100) of the internal grid list; kNoFailure.
void DG_UPSG(const nimbo::gd::GridTimes& time, const nimbo::gd::GridLevels& level, int32_t ivcord,
             int32_t ifile, std::string_view parm, int32_t num, nimbo::GempakStatus& iret);
// Reads a grid of the current file; kDgGridNotRead when it cannot.
void DG_GRDR(const nimbo::gd::GridTimes& time, const nimbo::gd::GridLevels& level, int32_t ivcord,
             std::string_view parm, int32_t unused, std::span<float> grid,
             nimbo::GempakStatus& iret);
// Reads a grid of the file opened under a file number: kDgFileUnavailable
// when the file cannot be opened, kDgGridNotRead when the grid cannot be
// read.
void DG_NRDT(int32_t ifile, const nimbo::gd::GridTimes& time, const nimbo::gd::GridLevels& level,
             int32_t ivcord, std::string_view parm, std::span<float> grid, int32_t& igx,
             int32_t& igy, std::span<int32_t> ighdr, nimbo::GempakStatus& iret);

// The time specification's helpers. RPFLST puts times for FIRST and LAST
// (kDgBadTime, the text unchanged, when none is found); TMFLST gives the first and
// last time of file 1 whose text holds the key's first 11 characters (a
// blank key: of the file); TMRANG the times of a range; TMFILL appends
// given times to the list; KWRPLC resolves FIRST, LAST and ALL in one part.
void RPFLST(std::string& time, nimbo::GempakStatus& iret);
void TMFLST(std::string_view key, std::string& first, std::string& last, nimbo::GempakStatus& iret);
void TMRANG(std::string_view first, std::string_view last, std::string_view increment,
            int32_t& kind, int32_t& ntime, std::vector<std::string>& times,
            nimbo::GempakStatus& iret);
// The program does not call it: its tests do.
void TMFILL(std::span<const std::string> times1, std::span<const std::string> times2,
            nimbo::GempakStatus& iret);
void KWRPLC(std::string& part, nimbo::GempakStatus& iret);
