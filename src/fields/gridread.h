// Reading one stored field of the open data file: the look-up chain with its
// cache (GETITG), the grid reader (GETIT1) and the PAK181 unpacking.
//
// PAK181: a grid's first record holds the start value V0 and the range pair
// A, B (IEEE singles), then 16-bit words of two digits each, one digit per
// point in row order. A digit is a difference from the point before along
// the row; the first point of a row continues from the first point of the
// row before. A > B: base 181, step (A - B)/179 (or /178 when the low bytes
// of B and A are 0x61 and 0x41), digit 180 an exact zero difference;
// A <= B: base 100, step (B - A)/87.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "core/format/fixed_text.h"
#include "fields/statuses.h"
#include "gridfile/pgdfile.h" // Pak181Window

namespace nimbo {

// Reads record k (0 for the grid's first record) of a packed grid into buf.
using RecordReader = std::function<bool(int64_t k, std::span<unsigned char> buf)>;

struct Pak181Head {
    float V0 = 0, A = 0, B = 0;
};

// Where a read of some rows of a packed grid left off: the digits at the
// first point of row `row` (0: nowhere) of a grid of rows of `nxs` points,
// the first point of the row before, and the grid's first record's head.
// A read of rows from there on starts there, rather than walking every row
// before its first again (nor reading the first record again once past
// it).
struct Pak181Mark {
    int32_t row = 0, nxs = 0;
    int64_t record = 0, digit = 0;
    bool first = true;
    float row_first = 0;
    float V0 = 0, A = 0, B = 0;
};

// Unpacks the window's points, stored row r (from 1), point k (from 1) into
// out[(r-1)*ld + k-1]; nothing is written beyond ld columns and nrows rows.
// Ensemble files store an exact 0.0 as -0.0001. Records are `reclen` bytes.
// False when a record cannot be read. With `mark`, the read starts where
// the mark stands when it stands at or before the window's first row, and
// leaves the mark after the window's last row (nowhere after a failure).
bool pak181_unpack(const RecordReader& read, int32_t reclen, const Pak181Window& w, bool ensemble,
                   std::span<float> out, int32_t ld, int32_t nrows, Pak181Head* head = nullptr,
                   Pak181Mark* mark = nullptr);

// Whether a read of some rows of the window reads those rows alone (and, in
// a packed file, a digit of each row before them): the open file is packed,
// or of version 3 with a window that starts on the stride from the grid's
// first row and column, on its own grid. Version-4 and GEMPAK files are
// read whole for any window.
bool reads_rows_of_window();

struct DirSel;

// Where a grid pointer lands in a file of g slots per record group and r
// records per grid: the grid's first record, and its slot in the group (below
// 2: a header slot). The decomposition goes to the log with the record
// length ifl and the words per record jgl.
struct GridPlace {
    int64_t JGNM = 0;
    int64_t NLFT = 0;
};
GridPlace locate_grid(int64_t pointer, int32_t g, int32_t r, int32_t ifl, int32_t jgl);

// The look-up cache of a selection (DIRSEL, or the climatology's) forgotten:
// no hour, level or parameter found yet.
void reset_lookup_cache(DirSel& sel);
// The two log lines of one look-up step: the key as looked up, then
// "<tag>-IFH/ILV/IPRFL/IER=" with the selection's answers and the status.
void log_lookup(const DirSel& sel, const char* tag, const std::string& value,
                FileListStatus status);

} // namespace nimbo

// The grid pointer of (hour, level, parameter) in the open file's directory.
// kNoFailure, else the failing look-up's status; `level` comes back
// right-justified.
void GETITG(int16_t hour, nimbo::C4& level, const nimbo::C8& param, int32_t& pointer,
            nimbo::FileListStatus& status);

// Reads parameter `param` at `level` and `hour` of the open data file into
// grid (ld x nrows), the current sub-window at its stride. Status kNoFailure
// read (or, with CHKFLG 1, present); kFieldNotFound not in the directory;
// kFieldUnreadable listed but not readable.
void GETIT1(const nimbo::C8& param, std::span<float> grid, int32_t ld, int32_t nrows,
            nimbo::C4& level, int16_t hour, nimbo::FieldStatus& status);
