// The drawn window (SUBWIN) narrowed to a band of its rows for the time
// of a read, so that a large grid is read a band at a time by readers
// that read a window's rows alone.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/nav/records.h"

namespace nimbo {

// SUBWIN narrowed to some of its rows while it stands, then as it was.
class RowsOfWindow {
  public:
    RowsOfWindow() : kept_(SUBWIN) {}
    ~RowsOfWindow() { SUBWIN = kept_; }
    RowsOfWindow(const RowsOfWindow&) = delete;
    RowsOfWindow& operator=(const RowsOfWindow&) = delete;

    // Rows first .. first + rows - 1 (from 0) of the window.
    void narrow(int32_t first, int32_t rows) {
        const int32_t s = std::max(kept_.ISBSKP, 1);
        SUBWIN.j1 = kept_.j1 + first * s;
        SUBWIN.j2 = SUBWIN.j1 + (rows - 1) * s;
    }
    void restore() { SUBWIN = kept_; }

  private:
    SubWin kept_;
};

} // namespace nimbo
