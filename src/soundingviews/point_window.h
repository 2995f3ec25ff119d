// The window of at most 8 by 8 grid points about a point, made the
// displayed part of the grid (GRDHDR window and counts, SUBWIN with
// thinning 1) while fields are read on it; put back when it goes.
#pragma once

#include <cstdint>

#include "core/nav/records.h"

namespace nimbo {

class PointWindow {
  public:
    PointWindow(int32_t i1, int32_t i2, int32_t j1, int32_t j2)
        : kept_sub_(SUBWIN), kept_hdr_(GRDHDR) {
        SUBWIN = {i1, i2, j1, j2, 1};
        GRDHDR.nx = i2 - i1 + 1;
        GRDHDR.ny = j2 - j1 + 1;
        GRDHDR.IXS = static_cast<int16_t>(i1);
        GRDHDR.IXE = static_cast<int16_t>(i2);
        GRDHDR.JYS = static_cast<int16_t>(j1);
        GRDHDR.JYE = static_cast<int16_t>(j2);
    }
    ~PointWindow() {
        SUBWIN = kept_sub_;
        GRDHDR = kept_hdr_;
    }
    PointWindow(const PointWindow&) = delete;
    PointWindow& operator=(const PointWindow&) = delete;

  private:
    SubWin kept_sub_;
    GrdHdr kept_hdr_;
};

} // namespace nimbo
