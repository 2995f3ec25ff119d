// The observed profile: the upper-air report of the station in the open
// file's observation file OBS\<name>.DAT. Surface reports (line pairs)
// stand first, ended by the identifier "****"; the upper-air part follows
// the first line holding "****" in columns 2-5. A station block: a line
// holding "FOUND" in columns 2-11, one line skipped, the station line
// (1X,A4,1X,A5), the position line (2X,3F10.1: latitude, longitude east
// positive, height), then the parts TTAA, TTBB and PPBB, each a name line
// (1X,A10), a count line (1X,I11) and level lines (1X,F3.0,3X,6F9.2).
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "core/state/run_flags.h"
#include "gridfile/records.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "sounding/library/stdatm.h"
#include "sounding/library/units.h"
#include "sounding/library/virtual.h"
#include "soundingviews/profile_parts.h"

namespace nimbo {
namespace {

constexpr long kMostLines = 1000000;
constexpr float kKnots = 1.9425f;

std::string_view cols(const std::string& line, std::size_t first, std::size_t width) {
    if (first - 1 >= line.size()) return {};
    return std::string_view(line).substr(first - 1, width);
}

// n fixed fields of `width` from column `first`; false when one does not read.
bool fields(const std::string& line, std::size_t first, std::size_t width, int decimals,
            std::span<float> out) {
    for (std::size_t k = 0; k < out.size(); ++k) {
        double v = 0;
        if (!read_fixed(cols(line, first + k * width, width), decimals, v)) return false;
        out[k] = static_cast<float>(v);
    }
    return true;
}

// The observation file's lines, read once.
class ObsLines {
  public:
    explicit ObsLines(FileReader& in) {
        std::string line;
        while (static_cast<long>(lines_.size()) < kMostLines && std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.size() > 200) line.resize(200);
            lines_.push_back(std::move(line));
        }
    }
    bool next(std::string& line) {
        if (at_ >= lines_.size()) return false;
        line = lines_[at_++];
        return true;
    }
    void rewind() { at_ = 0; }
    bool empty() const { return lines_.empty(); }

  private:
    std::vector<std::string> lines_;
    std::size_t at_ = 0;
};

struct Level {
    float code = 0;
    std::array<float, 6> v{};
};

// A part's level lines after its count line; those that read, up to the
// count or the first line that does not read.
std::vector<Level> part_levels(ObsLines& f, const std::string& prefix) {
    std::vector<Level> out;
    std::string line;
    double count = 0;
    if (!f.next(line) || !read_fixed(cols(line, 2, 11), 0, count)) return out;
    for (long k = 0; k < count && k < kMostLines; ++k) {
        Level l;
        float code[1];
        if (!f.next(line) || !fields(line, 2, 3, 0, code) || !fields(line, 8, 9, 2, l.v)) {
            runlog::line(prefix + ": OBSERVATION PART CUT SHORT");
            break;
        }
        l.code = code[0];
        out.push_back(l);
    }
    return out;
}

bool names_part(const std::string& line, std::string_view part) {
    return cols(line, 2, 10).find(part) != std::string_view::npos;
}

struct Block {
    C4 id;
    FixedText<6> number;
    float lat = 0, lon = 0, height = 0; // lon east positive
};

// The next station block, its station and position lines read; false at
// the end of the file.
bool next_block(ObsLines& f, Block& b) {
    std::string line;
    while (f.next(line)) {
        if (cols(line, 2, 10).find("FOUND") == std::string_view::npos) continue;
        std::string station, position;
        if (!f.next(line) || !f.next(station) || !f.next(position)) return false;
        b.id = C4(cols(station, 2, 4));
        if (b.id[0] == ' ' && b.id.len_trim() == 4) b.id[0] = 'K';
        b.number = FixedText<6>(cols(station, 7, 5));
        float pos[3];
        if (!fields(position, 3, 10, 1, pos)) continue;
        b.lat = pos[0];
        b.lon = pos[1];
        b.height = pos[2];
        return true;
    }
    return false;
}

bool matches(const PointRequest& r, const Block& b) {
    switch (r.kind) {
    case 1:
        return r.lat == b.lat && r.lon == -b.lon;
    case 2:
        return r.stid == b.id;
    case 3:
        return r.stnum.view().substr(0, 5) == b.number.view().substr(0, 5);
    default:
        return false;
    }
}

class Merger {
  public:
    Merger(PointSounding& s, std::string prefix) : s_(s), prefix_(std::move(prefix)) {}
    // A level with its six values (speed in m/s) put at index k.
    void set(std::size_t k, float p, float z, float t, float td, float dir, float spd) {
        s_.pres[k] = p;
        s_.hght[k] = z;
        s_.temp[k] = t;
        s_.dwpt[k] = td;
        s_.drct[k] = dir;
        s_.sped[k] = spd * kKnots;
    }
    // Inserts a level where its pressure lies strictly between two levels
    // (appended above the top); a level at an existing pressure or not
    // below the lowest is left out.
    void insert(float p, float z, float t, float td, float dir, float spd) {
        const auto n = static_cast<std::size_t>(s_.n);
        for (std::size_t k = 0; k < n; ++k) {
            const float above = k + 1 < n ? s_.pres[k + 1] : kSndMissing;
            if (!(s_.pres[k] > p && p > above)) continue;
            if (n >= static_cast<std::size_t>(kProfileLevels)) {
                ++dropped_;
                return;
            }
            for (std::size_t c = 0; c < 6; ++c) {
                std::vector<float>& a = s_.*PointSounding::kColumns[c];
                std::copy_backward(a.begin() + static_cast<long>(k) + 1,
                                   a.begin() + static_cast<long>(n),
                                   a.begin() + static_cast<long>(n) + 1);
            }
            set(k + 1, p, z, t, td, dir, spd);
            ++s_.n;
            return;
        }
    }
    void report() const {
        if (dropped_ > 0)
            runlog::line(
                (ListLine(prefix_ + ": OBSERVED LEVELS LEFT OUT BEYOND 200") << dropped_).str());
    }
    int32_t dropped_ = 0;

  private:
    PointSounding& s_;
    std::string prefix_;
};

// The virtual temperature (K) of level k: of its temperature and dew point,
// the temperature alone without a dew point; 0 without a temperature.
double level_tv(const PointSounding& s, std::size_t k) {
    if (is_snd_missing(s.temp[k]) || is_snd_missing(s.pres[k])) return 0;
    return !is_snd_missing(s.dwpt[k]) ? TVRK(s.temp[k], s.dwpt[k], s.pres[k]) : s.temp[k] + 273.15;
}

// The virtual temperature at level k as the levels with a temperature give
// it: its own, else linear in ln p between those around it; 0 for none.
double tv_at(const PointSounding& s, std::size_t k) {
    if (const double tv = level_tv(s, k); tv > 0) return tv;
    const auto n = static_cast<std::size_t>(s.n);
    std::size_t a = k, b = k;
    while (a > 0 && level_tv(s, --a) <= 0) {
    }
    while (b + 1 < n && level_tv(s, ++b) <= 0) {
    }
    const double ta = level_tv(s, a), tb = level_tv(s, b);
    if (ta <= 0 || tb <= 0 || a == b) return ta > 0 ? ta : tb;
    const double f = std::log(s.pres[a] / s.pres[k]) / std::log(s.pres[a] / s.pres[b]);
    return ta + (tb - ta) * f;
}

constexpr double kRdOverG = 287.04 / 9.80665; // m/K

// Heights of the levels that have none, by the hypsometric equation from
// the level below and the mean virtual temperature of the layer.
void hypsometric_heights(PointSounding& s) {
    const auto n = static_cast<std::size_t>(s.n);
    for (std::size_t k = 1; k < n; ++k) {
        if (!is_snd_missing(s.hght[k]) || is_snd_missing(s.hght[k - 1]) ||
            is_snd_missing(s.pres[k]) || is_snd_missing(s.pres[k - 1]))
            continue;
        const double ta = tv_at(s, k - 1), tb = tv_at(s, k);
        if (ta <= 0 || tb <= 0) continue;
        s.hght[k] = static_cast<float>(s.hght[k - 1] + kRdOverG * 0.5 * (ta + tb) *
                                                           std::log(s.pres[k - 1] / s.pres[k]));
    }
}

// The pressure at height z of the profile: ln p linear in height between the
// levels around it (the hypsometric equation of the layer's mean virtual
// temperature); the standard atmosphere outside the levels with heights.
float pressure_of_height(const PointSounding& s, float z) {
    const auto n = static_cast<std::size_t>(s.n);
    std::size_t below = n;
    for (std::size_t k = 0; k < n; ++k) {
        if (is_snd_missing(s.hght[k]) || is_snd_missing(s.pres[k])) continue;
        if (s.hght[k] == z) return s.pres[k];
        if (s.hght[k] < z) {
            below = k;
        } else if (below < n) {
            const double f = (z - s.hght[below]) / (s.hght[k] - s.hght[below]);
            return static_cast<float>(s.pres[below] *
                                      std::exp(f * std::log(s.pres[k] / s.pres[below])));
        } else {
            break;
        }
    }
    return ZTOPSA(z);
}

// The parts of the matched station, from the count line of its TTAA part,
// into the profile; reading ends at a missing part or the end of the file.
void read_parts(ObsLines& f, const PointProfileOptions& o, PointSounding& s) {
    Merger m(s, o.prefix);
    std::string line;
    std::array<float, 6> surface;
    surface.fill(kSndMissing);
    int32_t count = 0;
    for (const Level& l : part_levels(f, o.prefix)) {
        if (l.code == 64) {
            surface = l.v;
            m.set(0, l.v[0], l.v[1], l.v[2], l.v[3], l.v[4], l.v[5]);
            count = 1;
        } else if (l.code == 16) {
            if (o.keep_tropopause) s.tropopause = l.v[0];
        } else if (l.code == 32 && count > 0 && l.v[0] < surface[0]) {
            if (count >= kProfileLevels) {
                ++m.dropped_;
                continue;
            }
            m.set(static_cast<std::size_t>(count), l.v[0], l.v[1], l.v[2], l.v[3], l.v[4], l.v[5]);
            ++count;
        }
    }
    s.n = count;
    // The significant levels at their pressures, their heights made from the
    // levels below; then the wind levels reported by height, at the pressure
    // of their height in the profile so made.
    if (f.next(line) && names_part(line, "TTBB")) {
        for (const Level& l : part_levels(f, o.prefix)) {
            if (l.code == 64) continue;
            const float p = l.v[0];
            if (l.code == 4)
                m.insert(p, kSndMissing, l.v[2], l.v[3], kSndMissing, kSndMissing);
            else
                m.insert(p, kSndMissing, kSndMissing, kSndMissing, l.v[4], l.v[5]);
        }
        hypsometric_heights(s);
        if (f.next(line) && names_part(line, "PPBB")) {
            std::vector<std::array<float, 6>> by_height; // p, z, t, td, dir, spd (m/s)
            for (const Level& l : part_levels(f, o.prefix)) {
                const float z = l.v[1], p = pressure_of_height(s, z);
                if (l.code == 4)
                    by_height.push_back({p, z, l.v[2], l.v[3], kSndMissing, kSndMissing});
                if (l.code == 2)
                    by_height.push_back({p, z, kSndMissing, kSndMissing, l.v[4], l.v[5]});
            }
            for (const auto& e : by_height)
                m.insert(e[0], e[1], e[2], e[3], e[4], e[5]);
        }
    }
    m.report();
}

// Virtual temperature (the temperature itself where the dew point is
// missing) and the analysis dew point, then their gaps filled in ln p from
// the level below and the first valid of the three above. A gap that no
// valid value closes stays missing: a dew point missing aloft is not made
// up.
void fill_analysis_columns(PointSounding& s) {
    const auto n = static_cast<std::size_t>(s.n);
    for (std::size_t k = 0; k < n; ++k) {
        const bool t = !is_snd_missing(s.temp[k]) && !is_snd_missing(s.pres[k]);
        s.tvir[k] = !t                           ? kSndMissing
                    : !is_snd_missing(s.dwpt[k]) ? TMKC(TVRK(s.temp[k], s.dwpt[k], s.pres[k]))
                                                 : s.temp[k];
        s.dwpt2[k] = s.dwpt[k];
    }
    for (auto* v : {&s.tvir, &s.dwpt2}) {
        std::vector<float>& a = *v;
        for (std::size_t k = 0; k + 1 < n; ++k) {
            if (!is_snd_missing(a[k + 1]) || is_snd_missing(a[k])) continue;
            std::size_t j = k + 2;
            while (j < n && j <= k + 4 && is_snd_missing(a[j]))
                ++j;
            if (j < n && j <= k + 4) {
                const float lk = std::log(s.pres[k]), l1 = std::log(s.pres[k + 1]),
                            lj = std::log(s.pres[j]);
                a[k + 1] = a[j] + (a[k] - a[j]) * (l1 - lj) / (lk - lj);
            }
        }
    }
}

// The station's surface report replaces level 1 (its dew point stays).
// Lines before the reports that do not read as one are passed over.
void surface_update(ObsLines& f, const C4& id, const PointProfileOptions& o, PointSounding& s) {
    f.rewind();
    std::string first, second;
    while (f.next(first)) {
        const C4 rid(cols(first, 2, 4));
        if (rid == "****" && cols(first, 7, 5) == "99999") return;
        float a[7], b[8];
        if (!fields(first, 12, 9, 2, a)) continue; // a header line
        if (!f.next(second) || !fields(second, 3, 9, 2, b)) return;
        if (rid != id || s.n < 1) continue;
        s.pres[0] = b[3];
        s.hght[0] = a[2];
        s.temp[0] = a[3];
        s.drct[0] = b[1];
        s.sped[0] = b[2] * kKnots;
        runlog::line(o.prefix + ": GOT SURFACE STATION UPDATE!!");
        return;
    }
}

} // namespace

std::optional<PointViewStatus> observed_profile(const PointProfileOptions& o, PointPlace& place,
                                                PointSounding& s, C90& message) {
    place.observed = true;
    const std::string file = FILBLK.slot_name.trimmed();
    const std::string stem = file.substr(0, std::min<std::size_t>(file.find('.'), 25));
    place.file_name = FixedText<25>(stem);
    const auto path = resolve_inside(DIRBLK.data_dir.trimmed() + "OBS", stem + ".DAT");
    FileReader in;
    if (path) in.open(*path);
    runlog::line(o.prefix + ": LOOKING FOR UPPER AIR DATA " + place.request.stid.str());
    if (!in) { // no observation file: the empty profile
        runlog::line(o.prefix + ": OBSERVATION FILE NOT FOUND OBS\\" + stem + ".DAT");
        return kNoFailure;
    }
    ObsLines f(in);
    if (f.empty()) return kNoFailure;

    std::string line;
    while (f.next(line) && cols(line, 2, 4) != "****") {
    }
    Block b;
    bool found = false;
    while (next_block(f, b)) {
        if (!matches(place.request, b)) continue;
        std::string part;
        if (!f.next(part) || !names_part(part, "TTAA")) continue; // another block, compared again
        found = true;
        break;
    }
    if (!found) {
        show_station_not_found(place.request, message);
        return kPointStationUnknown;
    }
    PointRequest& r = place.request;
    place.elevation = b.height;
    if (r.kind != 1) {
        r.stid = b.id;
        r.lat = b.lat;
        r.lon = -b.lon;
    }
    place.stid = b.id;
    name_station(r.kind == 1 ? 1 : 2, place);

    read_parts(f, o, s);
    fill_analysis_columns(s);
    for (int32_t k = 0; k < s.n; ++k) {
        const auto m = static_cast<std::size_t>(k);
        std::string text;
        for (const float v : {s.pres[m], s.hght[m], s.temp[m], s.dwpt2[m], s.drct[m], s.sped[m]})
            text += fmt_f(v, 9, 2);
        runlog::line(text);
    }
    for (int32_t k = 0; o.virtual_log && k < s.n; ++k) {
        const auto m = static_cast<std::size_t>(k);
        std::string text;
        for (const float v : {s.pres[m], s.hght[m], s.tvir[m], s.dwpt2[m]})
            text += fmt_f(v, 9, 2);
        runlog::line(text);
    }
    if (OBSFLG == 3) surface_update(f, b.id, o, s);
    return kNoFailure;
}

} // namespace nimbo
