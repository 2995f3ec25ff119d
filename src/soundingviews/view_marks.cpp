#include "soundingviews/view_marks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "graphics/records.h"
#include "kit/surface.h"
#include "sounding/records.h"
#include "soundingviews/diagram_pen.h"
#include "soundingviews/sounding_colours.h"
#include "soundingviews/wind_column.h"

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

std::vector<float> mark_ends(const std::vector<float>& rows, const std::vector<float>& widths,
                             float height, float end, float gap) {
    std::vector<float> ends(rows.size(), end);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // Left past every earlier text on a common row that it reaches.
        for (bool moved = true; moved;) {
            moved = false;
            for (std::size_t j = 0; j < k; ++j) {
                const bool same_row = std::fabs(rows[k] - rows[j]) < height;
                const bool reaches =
                    ends[k] > ends[j] - widths[j] - gap && ends[k] - widths[k] < ends[j] + gap;
                if (same_row && reaches) {
                    ends[k] = ends[j] - widths[j] - gap;
                    moved = true;
                }
            }
        }
    }
    return ends;
}

void draw_level_marks(const ViewAnalysis& a, const PointSounding& s, const MarkRow& row_of) {
    use_sounding_colour(SoundingColour::convective_labels);
    IGrCharOptions(2);
    static constexpr std::array<std::string_view, 4> kTag{"MU", "SL", "ML", "UL"};
    const int32_t k = PCLBLK.parcel >= 0 && PCLBLK.parcel <= 3 ? PCLBLK.parcel : 0;
    const std::string pre = "--" + std::string(kTag[static_cast<std::size_t>(k)]);
    const ConvectResults& r = a.convect;
    const std::array<std::pair<std::string, float>, 8> all{{
        {pre + "LPL ", r[kRPlpl]},
        {pre + "LCL ", r[kRPlcl]},
        {pre + "LFC ", r[kRPlfc]},
        {pre + "EQL ", r[kRPeql]},
        {pre + "CTOP", pressure_at_height(s, r[kRMpl])},
        {"--TROP", s.tropopause}, // only an observed report has one
        {"--WBZ", a.wet_bulb_zero},
        {"--FRZLVL", a.params[kFrzPres]},
    }};
    std::vector<std::string> texts;
    std::vector<float> rows;
    for (const auto& [text, p] : all) {
        float row = 0;
        if (!placeable(p) || !row_of(p, row)) continue;
        texts.push_back(text);
        rows.push_back(row);
    }
    // Each text ends 30 pixels left of the box's right edge, or further
    // left where the wind column reaches into the box (a few pixels clear
    // of its symbols), the middle of its text at the row of its level;
    // texts that would overprint stand side by side.
    int32_t w = 0, h = 0;
    std::vector<float> widths;
    for (const std::string& t : texts) {
        text_extent_pixels(t, w, h);
        widths.push_back(static_cast<float>(w));
    }
    const SkwBlk& b = SKWBLK;
    const float end = static_cast<float>(b.right) -
                      std::max(30.0f, std::ceil(wind_column_reach(s.sped, s.n)) + 6.0f);
    const float half = 0.5f * static_cast<float>(h);
    const std::vector<float> ends = mark_ends(rows, widths, static_cast<float>(h), end, half);
    for (std::size_t i = 0; i < texts.size(); ++i)
        diagram_text(ends[i] - widths[i], rows[i] + half, texts[i]);
}

} // namespace nimbo
