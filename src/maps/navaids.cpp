#include "maps/navaids.h"

#include <algorithm>
#include <cmath>

#include "core/fortran_format.h"
#include "kit/runlog.h"
#include "shell/records.h"

namespace {

constexpr float kDpr = 57.295776f;

struct PoleEntry {
    int32_t grid;
    float i, j;
};

// Pole positions of the standard polar-stereographic grids.
constexpr PoleEntry kPoles[] = {
    {5, 27, 49},
    {6, 27, 49},
    {27, 33, 33},
    {28, 33, 33},
    {201, 33, 33},
    {224, 33, 33},
    {55, 44, 38},
    {56, 40, 73},
    {87, 31.91f, 112.53f},
    {100, 40.5f, 88.5f},
    {105, 40.5f, 88.5f},
    {101, 58.5f, 92.5f},
    {103, 25.5f, 84.5f},
    {104, 75.5f, 109.5f},
    {106, 80, 176},
    {107, 46, 167},
    {202, 33, 45},
    {203, 27, 37},
    {205, 27, 57},
    {207, 25, 51},
    {213, 65, 89},
    {214, 49, 101},
    {216, 94.909f, 121.198f},
    {217, 188.818f, 241.397f},
    {219, 191, 231},
    {220, 151, 181},
    {223, 65, 65},
    {240, 401, 1601},
    {242, 375.636f, 481.792f},
};

} // namespace

void GDSWIZ05VLM(const nimbo::Kgds& kgds, int32_t iopt, int32_t npts, float fill,
                 std::span<float> xpts, std::span<float> ypts, std::span<float> rlon,
                 std::span<float> rlat, int32_t& nret) {
    if (kgds[0] == 5) {
        if (xpts.empty() || ypts.empty()) return;
        const float h = (kgds[9] & 128) ? -1.0f : 1.0f;
        const float lat1 = kgds[3] * 0.001f / kDpr;
        float orient = kgds[6] * 0.001f;
        if (orient < 0) orient += 360;
        const float d = (kgds[4] * 0.001f - orient) / kDpr;
        const float dr = h * 11888821.0f * std::cos(lat1) / (1 + h * std::sin(lat1));
        const float sx = (kgds[10] & 128) ? -1.0f : 1.0f;
        const float sy = (kgds[10] & 64) ? 1.0f : -1.0f;
        xpts[0] = 1 - h * std::sin(d) * dr / (sx * static_cast<float>(kgds[7]));
        ypts[0] = 1 + std::cos(d) * dr / (sy * static_cast<float>(kgds[8]));
        nret = 0;
        return;
    }
    const auto fill_9999 = [npts](std::span<float> a, std::span<float> b) {
        const std::size_t n =
            std::min({static_cast<std::size_t>(std::max(npts, 0)), a.size(), b.size()});
        std::fill_n(a.begin(), n, 9999.0f);
        std::fill_n(b.begin(), n, 9999.0f);
    };
    if (iopt <= 0) fill_9999(xpts, ypts);
    if (iopt >= 0) fill_9999(rlon, rlat);
    if (!xpts.empty()) xpts[0] = 0;
    if (!ypts.empty()) ypts[0] = 0;
}

void GETPOLE(int32_t grid, float& polei, float& polej) {
    if (nimbo::TRCFLG) nimbo::runlog::line((nimbo::ListLine("start getpole ") << grid).str());
    const auto* e = std::find_if(std::begin(kPoles), std::end(kPoles),
                                 [grid](const PoleEntry& p) { return p.grid == grid; });
    if (e != std::end(kPoles)) {
        polei = e->i;
        polej = e->j;
    }
    if (nimbo::TRCFLG)
        nimbo::runlog::line((nimbo::ListLine("end getpole ") << polei << polej).str());
}
