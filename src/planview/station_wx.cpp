// "STWX": the observations of the open data file as station models over the
// plan view, the reports of the level on display.
#include <string>
#include <unordered_set>
#include <vector>

#include "core/console/run_outcome.h"
#include "core/grid/missing.h"
#include "core/state/panels.h"
#include "core/state/request.h"
#include "core/text/strings.h"
#include "graphics/attributes.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "planview/observation_file.h"
#include "planview/station_model.h"
#include "planview/station_table.h"
#include "planview/stations.h"
#include "planview/statuses.h"

namespace nimbo {
namespace {

using obs::ObsReader;
using obs::Sounding;

// The readers of the upper-air part, in the order the file holds them.
enum class Section { Soundings, SurfaceSoundings, Profiles, Aircraft, SatWinds, SatSoundings };

std::optional<Section> section_of(std::string_view code) {
    if (code == "99999") return Section::Soundings;
    if (code == "11111") return Section::SurfaceSoundings;
    if (code == "22222") return Section::Profiles;
    if (code == "33333") return Section::Aircraft;
    if (code == "44444") return Section::SatWinds;
    if (code == "55555") return Section::SatSoundings;
    return std::nullopt;
}

ReportValues blank_report(float lat, float lon) {
    ReportValues v;
    v.fill(kReportMissing);
    v[0] = lat;
    v[1] = lon;
    return v;
}

// The pressure as the level word writes it (850 gives " 850").
bool at_level(float p) {
    if (obs::missing(p) || !(p > -1.0e6f && p < 1.0e6f)) return false;
    std::string text;
    nimbo::TextStatus st;
    ST_RLCH(p, 0, text, st);
    return st == nimbo::kNoFailure && C4(text) == SPCBLK.LVL;
}

struct Plotter {
    OverlapList list;
    float size = 0;
    long drawn = 0;

    void plot(ReportValues v, const C4& type) {
        nimbo::StationPlotStatus status = nimbo::kStationNotPlotted;
        STATIONPLOT(v, list, size, type, status);
        if (status == nimbo::kNoFailure) ++drawn;
    }
};

// The prime stations: identifiers (the K rule applied) with their table
// positions.
struct PrimeStation {
    C4 id;
    float lat = 0, lon = 0;
};

std::vector<PrimeStation> prime_stations() {
    std::vector<PrimeStation> out;
    StationTableReader table(kPrimeTable);
    if (!table.is_open()) {
        runlog::line("STATIONWX: STATION LIST NOT FOUND " + std::string(kPrimeTable));
        return out;
    }
    std::string line;
    StationRecord r;
    while (out.size() < 500 && table.next(line)) {
        if (!read_station_record(line, r, RecordFields::Position)) break;
        out.push_back({obs::with_k(C4(r.id.view())), r.lat, r.lon});
    }
    return out;
}

// The next surface report; false at the "99999" marker, at the end of the
// file or at a report that does not read.
bool next_report(ObsReader& f, obs::SurfaceReport& r) {
    std::string first, second;
    if (!f.next(first) || obs::marker_code(first) == "99999") return false;
    return f.next(second) && obs::read_surface_report(first, second, r);
}

void surface_passes(ObsReader& f, Plotter& p) {
    // The prime stations first, each once, so that they win the overlap
    // test.
    const std::vector<PrimeStation> prime = prime_stations();
    std::unordered_set<std::string> drawn;
    obs::SurfaceReport r;
    while (!prime.empty() && next_report(f, r)) {
        for (const PrimeStation& s : prime) {
            if (s.id != r.id || s.lat != r.v[0] || s.lon != r.v[1]) continue;
            if (drawn.insert(r.id.str()).second) p.plot(r.v, r.id);
            break;
        }
    }
    f.rewind();
    while (next_report(f, r))
        p.plot(r.v, r.id);
    // Scatterometer winds.
    f.rewind();
    if (!f.skip_to_marker("11111")) return;
    runlog::line("***** PROCESS QKSAT INFO");
    std::string line;
    obs::PointRecord w;
    while (f.next(line) && obs::marker_code(line).empty()) {
        if (!obs::read_point_record(line, 2, w)) continue;
        const std::string_view kind = w.kind.view().substr(0, 4);
        if (kind != "QKSA" && kind != "WNDS") continue;
        ReportValues v = blank_report(w.lat, w.lon);
        v[8] = w.f[0];
        v[9] = w.f[1];
        p.plot(v, C4("QKSA"));
    }
}

// A sounding's level: flag 64 at the surface, else flag 32 at the level
// on display.
void plot_sounding(const Sounding& s, bool surface, Plotter& p) {
    for (const obs::ObsLevel& l : s.levels) {
        if (surface ? l.flag != 64 : (l.flag != 32 || !at_level(l.p))) continue;
        ReportValues v = blank_report(s.lat, s.lon);
        v[2] = s.elevation;
        v[3] = l.t;
        v[4] = l.td;
        if (!surface) v[7] = l.z;
        v[8] = l.dir;
        v[9] = l.speed;
        p.plot(v, s.id);
        return;
    }
}

// Levels of a profile or satellite-sounding block: the count line, then
// that many level lines of `values` values.
std::vector<obs::ObsLevel> level_block(ObsReader& f, int32_t values) {
    std::vector<obs::ObsLevel> out;
    std::string line;
    int32_t n = 0;
    if (!f.next(line)) return out;
    if (!obs::read_count(line, n)) {
        f.unread(line);
        return out;
    }
    for (int32_t k = 0; k < n && f.next(line); ++k) {
        obs::ObsLevel l;
        if (!obs::read_level_line(line, l, values)) {
            f.unread(line);
            break;
        }
        out.push_back(l);
    }
    return out;
}

// The position line after a kind line; nothing (the line left for the
// next read) when it does not read.
struct Position {
    float lat = 0, lon = 0, elevation = 0;
};
std::optional<Position> next_position(ObsReader& f) {
    std::string line;
    Position at;
    if (!f.next(line)) return std::nullopt;
    if (!obs::read_position_line(line, at.lat, at.lon, at.elevation)) {
        f.unread(line);
        return std::nullopt;
    }
    return at;
}

void wind_profile(ObsReader& f, const std::string& kind_line, Plotter& p) {
    const C4 id(line_columns(kind_line, 11, 8));
    const auto at = next_position(f);
    if (!at) return;
    const std::vector<obs::ObsLevel> levels = level_block(f, 6);
    for (std::size_t k = 1; k < levels.size(); ++k) {
        const obs::ObsLevel& l = levels[k];
        if (l.flag != 32 || !at_level(l.p)) continue;
        ReportValues v = blank_report(at->lat, at->lon);
        v[2] = v[7] = l.z;
        v[3] = l.t;
        v[4] = l.td;
        v[8] = l.dir;
        v[9] = l.speed;
        p.plot(v, id);
        return;
    }
}

void satellite_sounding(ObsReader& f, Plotter& p) {
    const auto at = next_position(f);
    if (!at) return;
    const std::vector<obs::ObsLevel> first = level_block(f, 4);
    const std::vector<obs::ObsLevel> second = level_block(f, 4);
    const auto match = [](const std::vector<obs::ObsLevel>& block,
                          int32_t flag) -> const obs::ObsLevel* {
        for (std::size_t k = 1; k < block.size(); ++k)
            if (block[k].flag == flag && at_level(block[k].p)) return &block[k];
        return nullptr;
    };
    const obs::ObsLevel* l = match(first, 32);
    if (!l) l = match(second, 4);
    if (!l) return;
    ReportValues v = blank_report(at->lat, at->lon);
    v[3] = l->t;
    v[4] = l->td;
    v[7] = l->z;
    p.plot(v, C4("SATS"));
}

// One line of a single-line section at the level on display.
void point_record(const std::string& line, Section s, Plotter& p) {
    const bool aircraft = s == Section::Aircraft;
    obs::PointRecord r;
    if (!obs::read_point_record(line, aircraft ? 5 : 6, r)) return;
    if (r.kind.view().substr(0, 5) != (aircraft ? "AIRCS" : "SATWD") || !at_level(r.f[0])) return;
    ReportValues v = blank_report(r.lat, r.lon);
    v[7] = r.f[1];
    v[3] = r.f[2];
    if (aircraft) {
        v[8] = r.f[3];
        v[9] = r.f[4];
    } else {
        v[4] = r.f[3];
        v[8] = r.f[4];
        v[9] = r.f[5];
    }
    p.plot(v, C4(aircraft ? "AIRC" : "SATW"));
}

// Reads on from the reader `s`; a marker of a later section hands over to
// its reader.
void upper_air(ObsReader& f, Section s, Plotter& p) {
    std::string line;
    while (f.next(line)) {
        const std::string_view code = obs::marker_code(line);
        if (!code.empty()) {
            const auto next = section_of(code);
            if (s != Section::SurfaceSoundings && next && *next > s &&
                *next != Section::SurfaceSoundings)
                s = *next;
            continue;
        }
        switch (s) {
        case Section::Soundings:
        case Section::SurfaceSoundings:
            if (obs::is_found_line(line)) {
                Sounding snd;
                if (!obs::read_sounding(f, snd)) return;
                plot_sounding(snd, s == Section::SurfaceSoundings, p);
            }
            break;
        case Section::Profiles:
            if (line_columns(line, 2, 5) == "VADPR") wind_profile(f, line, p);
            break;
        case Section::Aircraft:
        case Section::SatWinds:
            point_record(line, s, p);
            break;
        case Section::SatSoundings:
            if (line_columns(line, 1, 5) == "SATSN") satellite_sounding(f, p);
            break;
        }
    }
}

// The reader that the first marker of the file names.
std::optional<Section> first_section(ObsReader& f) {
    std::string line;
    while (f.next(line)) {
        const auto s = section_of(obs::marker_code(line));
        if (s) return s;
    }
    return std::nullopt;
}

} // namespace
} // namespace nimbo

void STATIONWX() {
    using namespace nimbo;
    trace("STATIONWX start ");
    Plotter p;
    const float scale = PNLBLK.panels == 4 ? 4.0f : 1.0f;
    p.size = PNLBLK.full_resolution ? 0.0f : 2000.0f / scale;
    // The device sizes first: the box follows the text size.
    HINIT();
    StationBox box{};
    if (p.size != 0) {
        nimbo::DrawStatus st;
        SFMCOF(12, true, p.size, box, st);
        nimbo::ignore_status(st); // the kernel's routines hand back no failure
    }
    p.list.clear(box);
    const auto path = obs::observation_path();
    ObsReader f(path.value_or(std::filesystem::path()));
    if (!path || !f.is_open()) {
        runlog::line("STATIONWX: OBSERVATION FILE NOT FOUND " + obs::observation_name());
        outcome::failure("NO STATION PLOTS - THE OBSERVATION FILE " + obs::observation_name() +
                         " IS NOT FOUND");
    } else {
        const bool surface = SPCBLK.LVL == " SFC";
        if (surface && (OBSFLG == 1 || OBSFLG == 3)) {
            surface_passes(f, p);
        } else if (surface && OBSFLG == 2) {
            if (f.skip_to_marker("99999")) upper_air(f, Section::SurfaceSoundings, p);
        } else if (!surface && (OBSFLG == 2 || OBSFLG == 3)) {
            if (const auto s = first_section(f)) upper_air(f, *s, p);
        } else {
            upper_air(f, Section::Profiles, p);
        }
    }
    trace("STATIONWX end " + std::to_string(p.drawn));
}
