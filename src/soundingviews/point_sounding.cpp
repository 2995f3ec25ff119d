#include "soundingviews/point_sounding.h"

#include "sounding/analysis/sndprof.h"

namespace nimbo {

PointProfileOptions skewt_profile_options(std::string_view word) {
    PointProfileOptions o;
    o.line = point_line_options(word);
    return o;
}

PointProfileOptions tephigram_profile_options() {
    PointProfileOptions o;
    o.line = tephigram_line_options();
    o.prefix = "TEPHIGRAM";
    o.fetch_pressure = false;
    o.progress_lines = false;
    o.surface_height = false;
    o.failed_as_grid_missing = false;
    o.level_cap = 100;
    o.reorder = false;
    o.virtual_log = true;
    o.keep_tropopause = true;
    o.collapsed_status = 99;
    o.single_line_collapses = true;
    return o;
}

// The hodograph collects the profile as the diagrams do (its pressures,
// the surface height, every level in pressure order), so that the panels
// of one point show one analysis; only its log and progress differ.
PointProfileOptions hodograph_profile_options() {
    PointProfileOptions o;
    o.line = point_line_options("HODO");
    o.prefix = "HODOGRAPH";
    o.progress_lines = false;
    o.keep_tropopause = false;
    o.virtual_log = true;
    return o;
}

PointSounding::PointSounding() {
    for (const Column c : kColumns)
        (this->*c).assign(kProfileLevels, kSndMissing);
}

} // namespace nimbo
