#include "soundingviews/point_sounding.h"

#include "core/console/statuses.h"
#include "sounding/analysis/sndprof.h"

namespace nimbo {

PointProfileOptions skewt_profile_options(std::string_view word) {
    PointProfileOptions o;
    o.line = point_line_options(word);
    return o;
}

// The tephigram collects the profile as the skew-T does (the pressures
// read, the surface height, the ground first and every level in whole-hPa
// order), so that both diagrams of a point show one analysis; its log,
// progress and collapsed window differ.
PointProfileOptions tephigram_profile_options() {
    PointProfileOptions o;
    o.line = tephigram_line_options();
    o.prefix = "TEPHIGRAM";
    o.progress_lines = false;
    o.virtual_log = true;
    o.collapsed_status = kCollapsedWindow;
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
