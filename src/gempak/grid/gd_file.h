// The grid file layer: GEMPAK grid files as grids named by two times, two
// levels, a vertical coordinate and a parameter. A file is opened by name
// and handed out under an access number (1, 2, 3 ... in a run); a number no
// entry holds is taken as a data-management file number (1 to 8). The
// layer keeps each file's navigation and analysis blocks, its times in
// ascending order, its grids sorted by time and level, and reads a grid by
// its names.
//
// Times are texts in the form YYMMDD/HHMMF012; a grid's column header holds
// ten keys: GDT1 GTM1 (time 1 folded), GDT2 GTM2, GLV1 GLV2, GVCD, and the
// parameter's 12 characters in GPM1 to GPM3.
//
// Statuses (gempak/statuses.h): kGdCannotOpen, the file cannot be opened as
// a grid file; kGdCloseFailed, the data-management close failed; kGdNotOpen,
// access number 0 or less, or the file is not open; kGdGridUnreadable;
// kGdNotGridFile; kGdNoNavigation, no navigation block; kGdGridWithoutTime, a
// grid whose header holds no time; kGdNoSuchGrid; kGdHeaderTooLong, a grid
// header longer than 128 words; kGdBlankName, a blank file name;
// kGdNoSuchAccess, no entry with that access number; kGdAccessExhausted;
// kGdCutShort, the file ends before its tables or records do.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gempak/grid/tables.h"
#include "gempak/statuses.h"
#include "gempak/tg_time.h"

// Opens a grid file, or finds it when an entry holds that name (nothing is
// read then). Copies at most min(room, 128) words of the analysis block and
// min(room, 256) of the navigation block; every failure of the opening is
// kGdCannotOpen, but for a file cut short (kGdCutShort).
void GD_OPEN(std::string_view filnam, bool wrtflg, int32_t ianlsz, int32_t inavsz, int32_t& iacss,
             std::span<float> anlblk, std::span<float> rnvblk, int32_t& maxgrd,
             nimbo::GempakStatus& iret);
// The opening: data-management file of type 3 with the part GRID, one row
// key and the ten grid column keys, the NAVB header (ANLB when it has one);
// builds the time list. A file of more than 2,000 times or 32,000 grids is
// refused (kGdCannotOpen, with a run-log line giving the count); one cut
// short, kGdCutShort.
void GD_OFIL(std::string_view filnam, bool wrtflg, bool shrflg, int32_t& igdfln, int32_t& navsz,
             std::span<float> rnvblk, int32_t& ianlsz, std::span<float> anlblk, int32_t& ihdrsz,
             int32_t& maxgrd, nimbo::GempakStatus& iret);
// Closes; access number 0 does nothing.
// The program does not call it: its tests and benchmarks do.
void GD_CLOS(int32_t iacss, nimbo::GempakStatus& iret);
// The file number of an access number.
void GD_FCHK(int32_t iacss, int32_t& igdfln, nimbo::GempakStatus& iret);
// Number of grids and the first and last time (left as they were when the
// file has no grids).
void GD_NGRD(int32_t iacss, int32_t& numgrd, std::string& firstm, std::string& lasttm,
             nimbo::GempakStatus& iret);
// The first min(room, number of times) times, in order.
void GD_GTIM(int32_t iacss, int32_t maxtim, std::vector<std::string>& timfnd, int32_t& ntime,
             nimbo::GempakStatus& iret);
// Builds the time list from the column headers; adds one grid of a time.
// Nothing calls it yet: kept with the routines of its family.
void GD_SRTT(int32_t iacss, nimbo::GempakStatus& iret);
// Nothing calls it yet: kept with the routines of its family.
void GD_ADDT(int32_t iacss, const nimbo::Grdtim& time, nimbo::GempakStatus& iret);
// Builds the sorted grid list: times ascending, within a time the key
// GVCD x 1,000,000 + GLV1 descending, equal keys in file order. Writes its
// two run-log lines.
void GD_SRTL(int32_t iacss, nimbo::GempakStatus& iret);
// The names of grid number `ignum` (from 1) of the sorted list.
void GD_GIDN(int32_t iacss, int32_t ignum, nimbo::gd::GridTimes& gdattm,
             nimbo::gd::GridLevels& level, int32_t& ivcord, std::string& parm,
             nimbo::GempakStatus& iret);
// A column header's ten words to the names (kTgNoTime when it holds no time)
// and back (the first failing conversion's status).
void GD_HTOI(std::span<const int32_t> iheadr, nimbo::gd::GridTimes& gdattm,
             nimbo::gd::GridLevels& level, int32_t& ivcord, std::string& parm,
             nimbo::GempakStatus& iret);
void GD_ITOH(const nimbo::gd::GridTimes& gdattm, const nimbo::gd::GridLevels& level, int32_t ivcord,
             std::string_view parm, std::span<int32_t> iheadr, nimbo::GempakStatus& iret);
// Reads the grid of those names (a coordinate below 0: whatever its levels
// and coordinate) into `grid` (room = its size): its size and the grid
// header words after KX and KY (as many as fit).
void GD_RDAT(int32_t iacss, const nimbo::gd::GridTimes& gdattm, const nimbo::gd::GridLevels& level,
             int32_t ivcord, std::string_view parm, std::span<float> grid, int32_t& igx,
             int32_t& igy, std::span<int32_t> ighdr, nimbo::GempakStatus& iret);

namespace nimbo::gd {
// The second time of the grid of a time pair with this first time, levels,
// coordinate and parameter in the file of file number `iflno`; false when
// the file holds none.
bool paired_time(int32_t iflno, const GridTimes& gdattm, const GridLevels& level, int32_t ivcord,
                 std::string_view parm, std::string& second);
} // namespace nimbo::gd
