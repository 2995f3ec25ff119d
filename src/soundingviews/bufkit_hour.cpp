#include "soundingviews/bufkit_hour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "core/nav/earth_wind.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "gridfile/plot_date.h"
#include "kit/runlog.h"
#include "sections/records.h"
#include "sections/vfill.h"
#include "sounding/library/condensation.h"
#include "sounding/library/potential.h"
#include "sounding/library/saturated.h"
#include "sounding/library/units.h"
#include "sounding/library/virtual.h"
#include "sounding/library/wetbulb.h"
#include "sounding/records.h"
#include "soundingviews/sounding_record.h"
#include "soundingviews/view_analysis.h"

namespace nimbo::bufkit {
namespace {

constexpr float kKnots = 1.9425f; // knots per m/s

// Reads the surface fields of the hour at the point.
class SurfaceReader {
  public:
    explicit SurfaceReader(PointFetch& f) : fetch_(f) {}
    // The field at the level (a value that is not a number is -9999);
    // false when it is not delivered.
    bool read(std::string_view name, const char* level, float& v) {
        SPCBLK.LVL = C4(level);
        const bool ok = fetch_.at(name, v);
        SPCBLK.LVL = C4(" SFC");
        if (ok && !std::isfinite(v)) v = kBufkitMissing;
        return ok;
    }
    // The surface field, else the same at the near-surface levels in turn.
    bool near_ground(std::string_view name, float& v) {
        for (const char* level : {" SFC", "  2M", " 10M", "B015"})
            if (read(name, level, v)) return true;
        return false;
    }

  private:
    PointFetch& fetch_;
};

// A soil temperature delivered in Celsius, in kelvin.
float soil_kelvin(float c) {
    return std::fabs(c) > 300 ? kBufkitMissing : TMCK(c);
}

// The surface values of hour h. An hour without its sea-level or surface
// pressure keeps its profile, as the sounding views draw it there: those
// columns stay missing.
void gather_surface(SurfaceReader& r, int32_t h, HourTables& t) {
    const auto put = [&](Surface c, float v) { t.values[c][static_cast<std::size_t>(h)] = v; };
    float v = 0;
    if (r.read("PMSL", " SFC", v))
        put(PMSL, v);
    else
        runlog::line("BUFKIT: NO MSL PRESSURE AT THIS HOUR");
    if (r.read("PRES", " SFC", v))
        put(PRES, v);
    else
        runlog::line("BUFKIT: NO SURFACE PRESSURE AT THIS HOUR");

    // Skin temperature: the ground's own (in kelvin above 150), else the
    // air's near the ground.
    if (r.read("TSOL", " SFC", v))
        put(SKTC, !is_snd_missing(v) && v > 150 ? TMKC(v) : v);
    else
        for (const char* level : {"  2M", " 10M", "B015"})
            if (r.read("TEMP", level, v)) {
                put(SKTC, v);
                break;
            }
    struct Plain {
        Surface column;
        const char* name;
        const char* level;
        float factor;
    };
    static constexpr Plain kPlain[] = {
        {SNFL, "SNDP", " SFC", 10}, {WTNS, "MSOL", " SFC", 1}, {LCLD, "LCLD", " SFC", 1},
        {MCLD, "MCLD", " SFC", 1},  {HCLD, "HCLD", " SFC", 1}, {R01M, "SNOM", " SFC", 10},
        {BFGR, "BFGR", " SFC", 1},  {USTM, "USTM", "M030", 1}, {VSTM, "VSTM", "M030", 1},
        {HLCY, "HLCY", "M015", 1},  {SLLH, "SLLH", " SFC", 1}, {VSBK, "VSBK", " SFC", 1}};
    for (const Plain& p : kPlain)
        if (r.read(p.name, p.level, v)) put(p.column, !is_snd_missing(v) ? v * p.factor : v);
    // Three-hour amounts, else six-hour ones.
    if (r.read("TPCP3", " SFC", v) || r.read("TPCP6", " SFC", v)) put(P03M, v);
    if (r.read("CPCP3", " SFC", v) || r.read("CPCP6", " SFC", v)) put(C03M, v);
    // Snow ratio and precipitation types: 0 unless delivered as a number.
    for (const auto& [column, name] :
         {std::pair{SNRA, "SNOL"}, std::pair{WXTS, "CSNO6"}, std::pair{WXTP, "CPEL6"},
          std::pair{WXTZ, "CZRN6"}, std::pair{WXTR, "CRAN"}})
        put(column, r.read(name, " SFC", v) && !is_snd_missing(v) ? v : 0.0f);
    // The specific humidity in g/kg, as the public files give it.
    for (const auto& [column, name] :
         {std::pair{UWND, "UGRD"}, std::pair{VWND, "VGRD"}, std::pair{T2MS, "TEMP"},
          std::pair{TD2M, "DWPT"}, std::pair{Q2MS, "SPFH"}})
        if (r.near_ground(name, v))
            put(column, column == Q2MS && !is_snd_missing(v) ? v * 1000 : v);
    if (r.read("TEMP", "  5U", v)) put(STC1, !is_snd_missing(v) ? soil_kelvin(v) : v);
    if (r.read("TEMP", " 25U", v)) put(STC2, !is_snd_missing(v) ? soil_kelvin(v) : v);
    put(WSYM, 999);
    put(CDBP, kBufkitMissing);
}

// A temperature of a level: -9999 outside -200..200, GMISS when not
// delivered.
float level_temperature(bool delivered, float v) {
    if (!delivered) return GMISS;
    return !is_snd_missing(v) && v <= 200 && v >= -200 ? v : kBufkitMissing;
}

// Wet-bulb temperature (C) of a level, as the diagrams draw it; GMISS
// where it cannot be formed.
float wet_bulb(float p, float t, float td) {
    if (is_snd_missing(t) || is_snd_missing(td)) return GMISS;
    const float tw = nimbo::thermo::wet_bulb(p, t, td);
    return std::isfinite(tw) ? tw : GMISS;
}

// Equivalent potential temperature (K) of a level: the parcel lifted dry
// to its condensation point, then saturated to 100 hPa (a condensation
// point above 100 hPa is taken as it is: a parcel brought down the moist
// adiabat would gain the heat it never had), and the potential temperature
// of the result; GMISS where it cannot be formed or is above 600 K.
float equivalent_theta(float p, float t, float td) {
    if (is_snd_missing(p) || is_snd_missing(t) || is_snd_missing(td)) return GMISS;
    float pl = 0, tl = 0, dz = 0;
    DRYLIFT(p, t, td, t > 0 ? 1.0f : -1.0f, pl, tl, dz);
    const float theta = pl > 100 ? THTA(WETLIFT(pl, tl, 100), 100) : THTA(tl, pl);
    return std::isfinite(theta) && theta <= 600 ? theta : GMISS;
}

// The profile of the hour: the ground first where the file has all of its
// values, then the levels of the list above it (with the surface pressure
// alone, the levels above the ground).
void gather_levels(PointFetch& fetch, std::span<const LevelCode> listed, float lon,
                   const HourTables& t, int32_t h, HourProfile& s) {
    const auto hour = static_cast<std::size_t>(h);
    const std::optional<GroundLevel> ground = ground_level(fetch, lon);
    const bool ground_first = ground && ground->whole;
    std::vector<LevelCode> levels;
    if (ground_first)
        levels.push_back(
            {C4(fmt_i(static_cast<int32_t>(std::lround(ground->pres)), 4)), ground->pres});
    for (const LevelCode& l : listed)
        if (!ground || l.value < ground->pres || (!ground_first && l.value == ground->pres))
            levels.push_back(l);
    levels.resize(std::min<std::size_t>(levels.size(), kProfileLevels));
    s.n = static_cast<int32_t>(levels.size());
    for (std::size_t k = 0; k < levels.size(); ++k) {
        const float p = levels[k].value;
        s.P[k] = p;
        if (k == 0 && ground_first) {
            s.Z[k] = ground->hght;
            s.T[k] = ground->temp;
            s.Td[k] = ground->dwpt;
            s.DIR[k] = ground->drct;
            s.SPD[k] = ground->sped;
            s.OMEG[k] = GMISS;
            continue;
        }
        SPCBLK.LVL = levels[k].code;
        float z = 0;
        bool have = fetch.at("HGHT", z) || (p == 1000 && fetch.at("HGTA", z)) ||
                    (p == 500 && fetch.at("HGT5", z));
        s.Z[k] = !have ? GMISS : !is_snd_missing(z) && z <= 40000 && z >= -500 ? z : kBufkitMissing;

        // A level without temperature or dew point takes the ground's at the
        // lowest level.
        float v = 0;
        have = fetch.at("TEMP", v);
        s.T[k] = level_temperature(have, v);
        if (!have && k == 0 && !is_snd_missing(t.values[T2MS][hour])) s.T[k] = t.values[T2MS][hour];
        have = fetch.at("DWPT", v);
        s.Td[k] = level_temperature(have, v);
        if (!have && k == 0 && !is_snd_missing(t.values[TD2M][hour]))
            s.Td[k] = t.values[TD2M][hour];
        s.OMEG[k] = fetch.at("OMGA", v) ? v : GMISS;

        float u = 0, w = 0;
        if (!fetch.at("UGRD", u)) u = GMISS;
        if (!fetch.at("VGRD", w)) w = GMISS;
        s.DIR[k] = s.SPD[k] = kBufkitMissing;
        if (std::fabs(u) <= 500 && std::fabs(w) <= 500) {
            float ue = u, ve = w;
            turn_wind_to_earth(KGDBLK.KGDS, lon, ue, ve);
            const float dir = std::atan2(ue, ve) * 57.29578f + 180;
            const float spd = std::sqrt(ue * ue + ve * ve) * kKnots;
            s.DIR[k] = std::isfinite(dir) ? dir : kBufkitMissing;
            s.SPD[k] = std::isfinite(spd) ? spd : kBufkitMissing;
        }
    }
    for (std::size_t k = 0; k < levels.size(); ++k) {
        const float p = s.P[k];
        s.Tw[k] = wet_bulb(p, s.T[k], s.Td[k]);
        const bool both = !is_snd_missing(s.T[k]) && !is_snd_missing(s.Td[k]);
        s.Tv[k] = both ? TMKC(TVRK(s.T[k], s.Td[k], p)) : GMISS;
        s.Td2[k] = both ? s.Td[k] : GMISS;
        s.THTE[k] = equivalent_theta(p, s.T[k], s.Td[k]);
    }

    // Gaps between valid levels filled in ln p, the ends left missing.
    LvlBlk& lv = LVLBLK;
    lv.NPLVL = static_cast<int16_t>(s.n);
    for (int32_t k = 0; k < s.n; ++k) // the ground by its pressure, for the ln p filling
        lv.PLVL[static_cast<std::size_t>(k)] = levels[static_cast<std::size_t>(k)].code;
    for (std::vector<float>* c :
         {&s.Z, &s.T, &s.Tv, &s.Td, &s.Td2, &s.DIR, &s.OMEG, &s.THTE, &s.Tw}) {
        VFILL(c->data(), 1, s.n);
        for (const int32_t k : {0, s.n - 1})
            if (k >= 0 && is_missing((*c)[static_cast<std::size_t>(k)]))
                (*c)[static_cast<std::size_t>(k)] = kBufkitMissing;
    }
    for (int32_t k = 0; k < s.n; ++k) {
        const auto m = static_cast<std::size_t>(k);
        std::string line;
        for (const float x : {s.P[m], s.Z[m], s.T[m], s.Td[m], s.DIR[m], s.SPD[m]})
            line += fmt_f(x, 9, 2);
        runlog::line(line);
        runlog::line((ListLine() << s.P[m] << s.Tv[m] << s.Td2[m] << s.Tw[m] << s.THTE[m]).str());
    }
}

// The station indices of the analysis, in the file's units, and the
// analysis' storm motion (m/s), helicity and condensation pressure for the
// surface columns the grid left missing.
void analyse(HourProfile& s, int32_t h, HourTables& t) {
    // The sounding record and the analyses hold the air temperature, as the
    // sounding views' do: one point, hour and parcel give one answer.
    const SNDPROF analysed{s.P, s.Z, s.T, s.Td2, s.DIR, s.SPD, s.n};
    fill_sounding_record(analysed);
    PCLBLK.parcel = 0;
    ViewAnalysis a;
    convect_profile(analysed, 0, a);
    profile_parameters(analysed, a);
    const auto scaled = [](float v, float factor, float offset) {
        return !is_snd_missing(v) ? v * factor + offset : v;
    };
    const ConvectResults& r = a.convect;
    const SndSlots& q = a.params;
    s.indices = {q[kSHOW],     q[kLFTDX], q[kSWET],
                 q[kKINX],     r[kRPlcl], scaled(q[kPWATER], 10, 0), // cm to mm
                 q[kTOTL],     r[kRCape], scaled(r[kRTlcl], 1, 273.15f),
                 r[kRCin],     r[kRPeql], r[kRPlfc],
                 q[kCapeShear]};

    const auto hour = static_cast<std::size_t>(h);
    const float dir = q[kRightDir], spd = q[kRightSpd];
    float u = kBufkitMissing, v = kBufkitMissing;
    if (dir >= 0 && dir <= 360 && spd >= 0 && spd <= 250) {
        u = -std::sin(dir * 0.0174533f) * spd / kKnots;
        v = -std::cos(dir * 0.0174533f) * spd / kKnots;
    }
    auto& c = t.values;
    if (is_snd_missing(c[USTM][hour])) c[USTM][hour] = u;
    if (is_snd_missing(c[VSTM][hour])) c[VSTM][hour] = v;
    if (is_snd_missing(c[HLCY][hour])) c[HLCY][hour] = q[kHelRight];
    if (is_snd_missing(c[CDBP][hour])) c[CDBP][hour] = r[kRPlcl];
}

} // namespace

HourTables::HourTables() {
    for (auto& column : values)
        column.fill(kBufkitMissing);
    for (const Surface c : {SNRA, WXTS, WXTP, WXTZ, WXTR})
        values[c].fill(0);
}

HourProfile::HourProfile() {
    for (std::vector<float>* c : {&P, &Z, &T, &Td, &Tv, &Td2, &Tw, &THTE, &OMEG, &DIR, &SPD})
        c->assign(kProfileLevels, kBufkitMissing);
}

void gather_hour(PointFetch& fetch, std::span<const LevelCode> levels, float lon, int32_t h,
                 HourTables& tables, HourProfile& profile) {
    const C4 kept_level = SPCBLK.LVL;
    SurfaceReader reader(fetch);
    gather_surface(reader, h, tables);
    gather_levels(fetch, levels, lon, tables, h, profile);
    analyse(profile, h, tables);
    SPCBLK.LVL = kept_level;
}

std::string valid_time(int32_t hour) {
    int32_t year = 0, month = 0, day = 0, hh = 0;
    GTPLTTIM(hour, year, month, day, hh);
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d/%02d00", ((year % 100) + 100) % 100, month, day,
                  hh);
    return text;
}

} // namespace nimbo::bufkit
