// Degree labels of the map background and the map pickers, drawn with a
// small stroke font of their own ("-+0123456789NSEW").
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace nimbo {

// The label text of a value in degrees: reduced into -180..180 and rounded
// to whole degrees; "180" and "0" alone, other values with the hemisphere
// letter (N or S, or W or E for a longitude; longitudes positive west).
std::string degree_label(float value, bool longitude);

// True for a point of the plot area (plot fractions, with a little slack).
inline bool inside_plot(float x, float y) {
    return x > -0.001f && x < 1.001f && y > -0.001f && y < 1.001f;
}

// True where a meridian's grid line is labelled at a latitude: latitudes
// of the label rhythm (`modulus`, `remainder`), on meridians the farther
// apart the nearer the pole; the date line always.
inline bool meridian_label_due(int32_t lat, int32_t lon, int32_t modulus, int32_t remainder) {
    const int32_t alat = lat < 0 ? -lat : lat, alon = lon < 0 ? -lon : lon;
    const int32_t k = lat * lat / 1600;
    return (alat % modulus == remainder && alon % ((k + 1) * modulus) == 0) || alon == 180;
}

// Labels of one kind along the grid lines: a label comes no closer than
// about 0.28 (in plot fractions) to the one before.
struct LabelSpacing {
    float x = 9999, y = 9999;
    bool room(float px, float py) const {
        return (px - x) * (px - x) + (py - y) * (py - y) > 0.08f;
    }
    void take(float px, float py) {
        x = px;
        y = py;
    }
};

// What PLDGMP draws of a label of `size`, from the point it is given: how
// far it reaches left and right (plot fractions of the width) and below
// and above (of the height).
struct DegreeExtent {
    float left = 0, right = 0, below = 0, above = 0;
};
DegreeExtent degree_label_extent(const std::string& text, float size);

// The dots of a grid through a pen: the first of a drawing with code 0,
// the others 4; none inside the boxes kept out (plot fractions: x0, y0,
// x1, y1), where the grid's labels stand.
struct GridDots {
    explicit GridDots(void (*pen)(float, float, int32_t)) : pen_(pen) {}
    void keep_out(std::vector<std::array<float, 4>> boxes) { out_ = std::move(boxes); }
    void put(float x, float y) {
        for (const auto& b : out_)
            if (x >= b[0] && x <= b[2] && y >= b[1] && y <= b[3]) return;
        pen_(x, y, first_ ? 0 : 4);
        first_ = false;
    }

  private:
    void (*pen_)(float, float, int32_t);
    bool first_ = true;
    std::vector<std::array<float, 4>> out_;
};

} // namespace nimbo

// Draws the label of `value` centred on (x, y) in plot fractions, each
// character `size` wide (at least 0.005); kind 2 a longitude, anything else
// a latitude. Mode 1 draws through the recording pen, 2 through the
// pickers' pen.
void PLDGMP(float x, float y, float value, float size, int32_t kind, int32_t mode);
