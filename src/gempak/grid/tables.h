// The tables of the grid file layer (GDTBLK: per data-management file number
// the open grid file, its blocks, its time list and sorted grid list) and of
// the grid fetch front end (DGTBLK: the files named by the user, the time
// list of a time specification, the request stack). One instance each for
// the run (gempak/records.h).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "gempak/tg_time.h"

namespace nimbo::gd {

inline constexpr int32_t kMaxFiles = 8;
inline constexpr int32_t kMaxTimes = 2000;
inline constexpr int32_t kMaxGrids = 32000;
inline constexpr int32_t kNavWords = 256;
inline constexpr int32_t kAnalysisWords = 128;
inline constexpr int32_t kMaxGridHeader = 128; // KX, KY and the grid header proper
inline constexpr int32_t kGridKeys = 10;       // GDT1 GTM1 GDT2 GTM2 GLV1 GLV2 GVCD GPM1 GPM2 GPM3
inline constexpr int32_t kMaxAccess = 1000000000;

// The two times of a grid (texts) and its two levels.
using GridTimes = std::array<std::string, 2>;
using GridLevels = std::array<int32_t, 2>;
using GridKeys = std::array<int32_t, kGridKeys>;
// The keys without the levels and the coordinate: times and parameter.
using GridNameKeys = std::array<int32_t, 7>;

struct KeysHash {
    template <std::size_t N> std::size_t operator()(const std::array<int32_t, N>& a) const {
        uint64_t h = 1469598103934665603ull;
        for (const int32_t v : a)
            h = (h ^ static_cast<uint32_t>(v)) * 1099511628211ull;
        return static_cast<std::size_t>(h);
    }
};

// One entry of the sorted grid list.
struct SortedGrid {
    int32_t column = 0;
    int64_t key = 0; // GVCD x 1,000,000 + GLV1 (a GLV1 of 0 counts as 100,000)
};

struct GdFile {
    std::string name; // as given to the opener, without trailing blanks; empty when free
    int32_t access = 0;
    int32_t marker = -1; // the file number while open, else -1
    bool write = false;
    int32_t max_grids = 0;
    std::array<float, kNavWords> navigation{};
    int32_t navigation_count = 0;
    std::array<float, kAnalysisWords> analysis{};
    int32_t analysis_count = 0;
    int32_t header_length = 0; // grid header words after KX and KY
    int32_t grids = 0;
    // Times in ascending order with their grid counts.
    std::vector<Grdtim> times;
    std::vector<int32_t> time_grids;
    std::vector<SortedGrid> sorted;
    bool sorted_built = false;
    // First column in use of each set of ten keys and of each set of times
    // and parameter: the column lookup of a grid read.
    std::unordered_map<GridKeys, int32_t, KeysHash> by_keys;
    std::unordered_map<GridNameKeys, int32_t, KeysHash> by_name;
    // The first column of each grid of a time pair, under its keys with the
    // second time left blank.
    std::unordered_map<GridKeys, int32_t, KeysHash> pairs;
};

struct GdTblk {
    std::array<GdFile, kMaxFiles> files;
    int32_t last_access = 0; // the last access number handed out

    GdFile& file(int32_t iflno) { return files[static_cast<std::size_t>(iflno - 1)]; }
};

// A file named to the front end.
struct DgFile {
    int32_t access = 0; // its own entry number
    std::string name, full_name;
    bool write = false;
    std::string first_time, last_time;
    // The request the field fetch sets: time (up to 48 characters), level
    // (up to 24) and vertical coordinate name (4).
    std::string time_request, level, vcoord;
};

struct DgTimePair {
    std::string first, second;
};

struct DgStackLevel {
    int32_t file = 0;  // file entry
    int32_t found = 0; // index in the internal grid list
};

struct DgInternalGrid {
    std::string parameter;
    GridTimes times;
    GridLevels levels{};
    int32_t vcoord = 0, file = 0, uses = 0;
    bool name_only = false; // matches on its name alone
};

inline constexpr int32_t kMaxStack = 50;
inline constexpr int32_t kInternalGrids = 100;

struct DgTblk {
    std::array<DgFile, kMaxFiles> files;
    int32_t nfiles = 0;
    int32_t output_file = 1;
    std::vector<DgTimePair> times; // at most kMaxTimes
    int32_t top = 0;
    std::array<DgStackLevel, kMaxStack> stack{};
    int32_t current = 0; // the file the last request resolved to
    GridLevels level_pair{};
    std::array<DgInternalGrid, kInternalGrids> grids{};
    int32_t ngrids = 0; // nothing raises it
    std::string file_template, file_path;
    // Two time texts by number; written, never read.
    std::map<int32_t, std::array<std::string, 2>> grid_times;

    DgFile& file(int32_t n) { return files[static_cast<std::size_t>(n - 1)]; }
};

// The names read by the package set-up (up to 200, 8 characters each).
inline constexpr int32_t kMaxGlobalNames = 200;
struct IpTblk {
    std::vector<std::string> names;
};

} // namespace nimbo::gd
