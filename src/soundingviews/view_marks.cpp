#include "soundingviews/view_marks.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "graphics/records.h"
#include "kit/surface.h"
#include "sounding/records.h"
#include "soundingviews/diagram_pen.h"
#include "soundingviews/sounding_colours.h"

namespace nimbo {
namespace {

// A pressure a mark can be placed at.
bool placeable(float p) {
    return p > 0 && p < 1.0e25f && p != -9999.0f;
}

bool known_height(float z) {
    return z > -9000 && z < 1.0e25f;
}

} // namespace

float pressure_at_height(const PointSounding& s, float z) {
    if (!known_height(z)) return -9999.0f;
    int32_t below = -1;
    for (int32_t i = 0; i < s.n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!placeable(s.pres[k]) || !known_height(s.hght[k])) continue;
        if (below >= 0) {
            const auto b = static_cast<std::size_t>(below);
            if (s.hght[b] <= z && z <= s.hght[k] && s.hght[k] > s.hght[b]) {
                const float f = (z - s.hght[b]) / (s.hght[k] - s.hght[b]);
                return std::exp(std::log(s.pres[b]) +
                                f * (std::log(s.pres[k]) - std::log(s.pres[b])));
            }
        }
        below = i;
    }
    return -9999.0f;
}

void draw_level_marks(const ViewAnalysis& a, const PointSounding& s, const MarkRow& row_of) {
    use_sounding_colour(SoundingColour::convective_labels);
    IGrCharOptions(2);
    const auto x = static_cast<float>(SKWBLK.right - 30);
    const auto mark = [&](std::string_view text, float p) {
        float row = 0;
        if (placeable(p) && row_of(p, row)) diagram_text(x, row, text);
    };
    static constexpr std::array<std::string_view, 4> kTag{"MU", "SL", "ML", "UL"};
    const int32_t k = PCLBLK.parcel >= 0 && PCLBLK.parcel <= 3 ? PCLBLK.parcel : 0;
    const std::string pre = "--" + std::string(kTag[static_cast<std::size_t>(k)]);
    const ConvectResults& r = a.convect;
    mark(pre + "LPL ", r[kRPlpl]);
    mark(pre + "LCL ", r[kRPlcl]);
    mark(pre + "LFC ", r[kRPlfc]);
    mark(pre + "EQL ", r[kRPeql]);
    mark(pre + "CTOP", pressure_at_height(s, r[kRMpl]));
    mark("--TROP", s.tropopause); // only an observed report has one
    mark("--WBZ", a.wet_bulb_zero);
    mark("--FRZLVL", a.params[kFrzPres]);
}

} // namespace nimbo
