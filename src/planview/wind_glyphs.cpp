#include "planview/wind_glyphs.h"

#include <bit>
#include <cmath>
#include <cstddef>

namespace nimbo {
namespace {

// Appends to the point lists up to their capacity.
struct Points {
    std::span<float> x, y;
    int32_t n = 0;
    void add(GridPoint p) {
        if (static_cast<std::size_t>(n) >= x.size() || static_cast<std::size_t>(n) >= y.size())
            return;
        x[static_cast<std::size_t>(n)] = p.x;
        y[static_cast<std::size_t>(n)] = p.y;
        ++n;
    }
};

GridPoint operator+(GridPoint a, GridPoint b) {
    return {a.x + b.x, a.y + b.y};
}
GridPoint operator-(GridPoint a, GridPoint b) {
    return {a.x - b.x, a.y - b.y};
}
GridPoint operator*(float k, GridPoint a) {
    return {k * a.x, k * a.y};
}

} // namespace

bool hemisphere_bit(float v) {
    return (std::bit_cast<uint32_t>(v) & 1u) != 0;
}

int32_t barb_points(float u, float v, bool mirrored, GridPoint at, std::span<float> x,
                    std::span<float> y) {
    Points out{x, y};
    const float S = std::sqrt(u * u + v * v + 1.0e-6f);
    const GridPoint e{-u / S, -v / S}; // towards where the wind comes from
    const GridPoint s = 0.1f * e;
    GridPoint f{0.2f * e.y, -0.2f * e.x};
    if (mirrored) f = -1.0f * f;

    const auto fifties = std::trunc(S / 50.0f);
    GridPoint P = at + (0.6f + 0.1f * fifties) * e;
    out.add(at);
    out.add(P);
    float R = S + 2.5f;
    if (R < 10.0f) {
        P = P - s;
        out.add(P);
    } else {
        bool flag = false;
        while (R >= 50.0f) {
            out.add(P + f);
            P = P - s;
            out.add(P);
            R -= 50.0f;
            flag = true;
        }
        if (flag && S >= 50.0f) {
            P = P - s;
            out.add(P);
        }
        while (R >= 10.0f) {
            out.add(P + s + f);
            out.add(P);
            P = P - s;
            out.add(P);
            R -= 10.0f;
        }
    }
    if (R >= 5.0f && R < 10.0f) {
        out.add(P + 0.5f * s + 0.5f * f);
        out.add(P);
        P = P - 0.5f * s;
        out.add(P);
    }
    return out.n;
}

int32_t arrow_points(float u, float v, float largest, bool mirrored, GridPoint at,
                     std::span<float> x, std::span<float> y) {
    Points out{x, y};
    const GridPoint d{u / (2.0f * largest), v / (2.0f * largest)};
    const float s2 = u * u + v * v;
    const float h = (1.0f - s2 / (3.0f * largest * largest)) / 3.0f;
    GridPoint side{d.y, -d.x};
    if (mirrored) side = -1.0f * side;
    out.add(at - d);
    out.add(at + d);
    out.add(at + d - 2.0f * h * d + h * side);
    return out.n;
}

} // namespace nimbo
