// The hodograph: the cross, the speed rings (knots) with their labels, the wind
// trace coloured by height band with band labels, and markers for the
// weighted mean wind, two storm motions derived from it (kept in HODSTM)
// and three storm motions of the caller. The trace and the speed rings end
// at the box's frame. Every label stands on a box cleared to the background,
// off the trace, the ticks, the marks and every other label (the picture's
// label board holds them all): a band label on the first side of its point
// that is clear, a ring's label at the first clear place along its ring;
// one with no clear place is left out.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Pixel position (rows upward) of a wind from DIR degrees at speed SPD in
// HODBLK's box: north up, the box width spanning HODBLK's speed range.
// False (nothing set) where it cannot be placed.
bool HODO_TO_PIX(float DIR, float SPD, int32_t& IX, int32_t& IY);
// Draws the hodograph of n levels (height m, direction, speed) with the
// storm motions (D1, S1), (D2, S2), (D3, S3) and the box showing speeds up
// to SMAX. Levels whose direction or speed is missing (is_snd_missing:
// -9999, a speed of -19423.06, NaN) are left out.
void DRAW_HODO(std::span<const float> Z, std::span<const float> DIR, std::span<const float> SPD,
               int32_t n, float D1, float S1, float D2, float S2, float D3, float S3, float SMAX);
namespace nimbo {

// A ring's label: its text, the pixel of its top left corner (rows upward).
struct RingLabel {
    std::string text;
    float x = 0, y = 0;
};

} // namespace nimbo

// The labels of the rings 1 .. rings (interval knots apart) in HODBLK's
// box, in the current font: every ring or, where their labels would touch
// where the rings cross the radius to the lower left, every second, third
// ...; each label centred on its ring at the first place from there along
// it, turning either way, that lies inside the box clear of the board's
// lines and labels and of the other rings' labels (none where there is no
// such place); the outermost labelled ring's text ends in " KT".
std::vector<nimbo::RingLabel> hodograph_ring_labels(int32_t rings, int32_t interval);

// The wind trace of k levels, each segment in the band colour of its end,
// cut at the box's frame, with a label at the first level of each band that
// has a wind inside the box. The trace goes on the label board before its
// labels are placed.
void TRACE_HODO(std::span<const float> Z, std::span<const float> DIR, std::span<const float> SPD,
                int32_t k);
