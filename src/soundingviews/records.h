// The sounding views' records: the tephigram's geometry, the hodograph's
// box and scale, and the mean wind and storm motions of the last hodograph.
// The skew-T/Stuve box and scale are SKWBLK of the graphics records (the
// window set-up writes its box).
#pragma once

#include <cstdint>

namespace nimbo {

// Tephigram geometry. x = x_temperature * Tc + x_ln_theta * ln(theta) +
// x_constant in plot units (Tc in Celsius); y likewise.
struct TphBlk {
    int32_t mode = 0;      // 1: the x range is derived from the bounds at the next background
    float left_bound = 0;  // temperature (K) whose 1000 hPa x ends the range on the left
    float right_bound = 0; // and on the right
    float x_temperature = 0, x_ln_theta = 0, x_constant = 0;
    float y_temperature = 0, y_ln_theta = 0, y_constant = 0;
    float xmin = 0, xmax = 0; // plotted x range
    float ybot = 0, ytop = 0; // plotted y range
    float box_width = 0;      // right minus left edge, pixels
    float box_height = 0;     // top minus bottom edge, pixels
};

// Hodograph box: centre, lower left and upper right in pixels (rows
// upward), two centre offsets in speed units, the speed range across the
// box and the ring interval.
struct HodBlk {
    int32_t centre_x = 0, centre_y = 0;
    int32_t X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    int32_t offset_x = 0, offset_y = 0;
    int32_t range = 50;
    int32_t ring_interval = 10;
};

// Direction and speed of the weighted mean wind and of the 15/85 and 30/75
// storm motions of the last hodograph; -9999 where none could be formed.
struct HodStm {
    float mean_direction = 0, mean_speed = 0;
    float direction_15_85 = 0, speed_15_85 = 0;
    float direction_30_75 = 0, speed_30_75 = 0;
};

extern TphBlk TPHBLK;
extern HodBlk HODBLK;
extern HodStm HODSTM;

} // namespace nimbo
