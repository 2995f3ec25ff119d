#include "diagnostics/convective/convective_grid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "core/nav/records.h"
#include "diagnostics/convective/convect.h"
#include "diagnostics/convective/stability_table.h"
#include "kit/dialogs.h"
#include "kit/os.h"
#include "kit/picture_routes.h"
#include "kit/runlog.h"
#include "sounding/analysis/column_collector.h"
#include "sounding/analysis/lid_eml.h"
#include "sounding/analysis/parcel_start.h"
#include "sounding/analysis/sounding_parms.h"
#include "sounding/analysis/stability_indices.h"
#include "sounding/library/wind.h"
#include "sounding/params/energy_batch.h"
#include "sounding/params/parcel.h"
#include "sounding/records.h"

namespace nimbo {

namespace {

constexpr int32_t kProgressDialog = 118;
constexpr int32_t kProgressBar = 1091;
constexpr float kFeet = 3.28f;

// A collected value as the sounding takes it.
float screened(float v) {
    return is_missing(v) ? kSndMissing : v;
}
float celsius(float v) {
    v = screened(v);
    return v > 180.0f ? v - 273.16f : v;
}

// The lid analysis' argument L6..L27 of the results.
float lid_output(const LidResults& r, int n) {
    static constexpr std::array<float LidResults::*, 15> kBreak = {
        &LidResults::PRHB,   &LidResults::HRHB,    &LidResults::PBINV,    &LidResults::HBINV,
        &LidResults::PTINV,  &LidResults::HTINV,   &LidResults::TBINV,    &LidResults::TTINV,
        &LidResults::RHBINV, &LidResults::RHTINV,  &LidResults::THTATINV, &LidResults::THTABINV,
        &LidResults::THKINV, &LidResults::TDIFINV, &LidResults::RHDIFINV};
    static constexpr std::array<float LidResults::*, 6> kMixed = {
        &LidResults::HEML,   &LidResults::THKEML, &LidResults::AVGTHTEEML,
        &LidResults::INVLSI, &LidResults::LSILT,  &LidResults::LSIBT};
    if (n >= 6 && n <= 20) return r.*kBreak[static_cast<std::size_t>(n - 6)];
    if (n == 21) return static_cast<float>(r.EMLFLG);
    if (n >= 22 && n <= 27) return r.*kMixed[static_cast<std::size_t>(n - 22)];
    return GMISS;
}

// The analyses of one column and the value its grid point receives.
class ColumnAnalysis {
  public:
    explicit ColumnAnalysis(const StabEntry& e) : entry_(e) {
        // The profile analysis reads the whole parcel, CCL included.
        const bool convect = e.source == StabSource::kConvect;
        needs_.ccl =
            !convect || (e.output >= kRPccl && e.output <= kRTecc) || e.output == kRTdifCclLfc;
        needs_.fcst_temp = convect && e.output == kRFcstConvT;
        // The library's parcel gives CAPE and CIN from code 31 on.
        const bool own_areas = convect && e.code < 31;
        needs_.energy.cape = !own_areas || e.output == kRCape;
        needs_.energy.cin = !own_areas || e.output == kRCin;
        needs_.energy.mpl = !own_areas || e.output == kRMpl;
    }

    float value(const ColumnSounding& c) {
        const SndProf& s = c.prof;
        if (c.usable < 2) return GMISS;
        float v = GMISS;
        if (entry_.source == StabSource::kLid) {
            temp_.assign(s.temp.begin(), s.temp.end());
            dwpt_.assign(s.dwpt.begin(), s.dwpt.end());
            CALCLIDEML(s.pres, temp_, dwpt_, s.hght, s.n, lid_);
            v = lid_output(lid_, entry_.output);
        } else {
            DiagnosticStatus status;
            convect_column(entry_.code, s.pres, s.temp, s.dwpt, s.hght, s.n, c.current, r_, status,
                           needs_);
            if (entry_.source == StabSource::kProfile) {
                profile(s);
                v = slots_[static_cast<std::size_t>(entry_.output)];
            } else {
                v = r_[static_cast<std::size_t>(entry_.output)];
                if (status == kNoFreeConvection && entry_.code == 1) v = -1.0f;
                if (status == kNoFreeConvection && entry_.code == -1) v = 1.0f;
            }
        }
        if (entry_.feet && PCLBLK.height_feet && snd_valid(v)) v *= kFeet;
        // Where the library gives no value (its -9999), the grid's missing
        // value: never a number the grid would contour.
        return is_snd_missing(v) ? GMISS : v;
    }

  private:
    // The profile analysis with the column's parcel in its slots 9 to 41.
    void profile(const SndProf& s) {
        slots_.fill(kSndMissing);
        for (int k = kRPlpl; k <= kRCin; ++k)
            slots_[static_cast<std::size_t>(kPLPL + k - kRPlpl)] = r_[static_cast<std::size_t>(k)];
        slots_[kMPCL] = r_[kRMpl];
        std::array<float, 1> bounds{kSndMissing};
        SOUNDINGPARMS(entry_.code, s.pres, s.temp, s.dwpt, s.drct, s.sped, s.hght, s.n, slots_,
                      bounds);
    }

    StabEntry entry_;
    ConvectNeeds needs_;
    ConvectResults r_{};
    SndSlots slots_{};
    LidResults lid_{};
    std::vector<float> temp_, dwpt_;
};

// The progress dialog over the kept picture.
class Progress {
  public:
    explicit Progress(std::size_t total) : total_(static_cast<double>(total)) {
        picture_routes().winsaveload(1);
        WDialogLoad(kProgressDialog);
        WDialogShow(0, 0, 0, 3);
        WDialogRangeProgressBar(kProgressBar, 1, 100);
        InfoError(1);
        WTVLMLN(5, "CALCULATING - PLEASE WAIT...");
    }
    ~Progress() {
        WDialogSelect(kProgressDialog);
        WDialogHide();
        WDialogUnload();
        InfoError(1);
        picture_routes().winsaveload(2);
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Counts a point; the bar moves when the percentage changes.
    void step() {
        ++count_;
        const auto pct = static_cast<int32_t>(static_cast<double>(count_) * 100.0 / total_ + 0.1);
        if (pct == shown_) return;
        shown_ = pct;
        WDialogSelect(kProgressDialog);
        WDialogPutProgressBar(kProgressBar, pct, 0);
    }

  private:
    double total_;
    std::size_t count_ = 0;
    int32_t shown_ = -1;
};

// CPOS (CAPE, code 1) and CNEG (CIN, code -1): convect_column's lift
// without its level searches, nothing else of the column read.
bool energy_word(const StabEntry& e) {
    return e.source == StabSource::kConvect &&
           ((e.code == 1 && e.output == kRCape) || (e.code == -1 && e.output == kRCin));
}

// The column of point p as the lift reads it, in SNDBLK: pressure, height,
// temperature and dew point.
void hold_column(const SndProf& s) {
    for (int32_t i = 0; i < s.n && i < kSndLevels; ++i) {
        const auto m = static_cast<std::size_t>(i);
        SNDBLK.levels[m] = {s.pres[m],   s.hght[m],   s.temp[m], s.dwpt[m],
                            kSndMissing, kSndMissing, 0,         0};
    }
    SNDBLK.count = std::min(s.n, kSndLevels);
}

// Where a column's parcel starts, and its lane in the batch.
struct EnergyStart {
    int k;
    float p, t, td;
};

} // namespace

// One grid's analysis, over its bands in turn.
struct ColumnGrid::Run {
    std::optional<StabEntry> entry;
    C4 level;
    std::size_t total = 0, done = 0;
    std::optional<Progress> progress;
    std::optional<ColumnAnalysis> analysis;
    bool energy = false;
    // SNDBLK as the energy words found it.
    std::array<SndLevel, kSndLevels> kept_levels{};
    int32_t kept_count = 0;
    ColumnSounding sounding, again;

    void energy_band(float* grid, std::span<const float> column, int32_t nlev, std::size_t points,
                     int32_t slots);
};

// An energy word over the band's columns: each column's parcel starts where
// the column analysis starts it, and the parcels of a block of columns are
// lifted together (the same CAPE and CIN, in lanes). No free convection (no
// positive area, or no LFC found): -1 for CPOS, 1 for CNEG. SNDBLK ends as
// the column loop leaves it once the grid is done: the last column's
// sounding over the levels it held before.
void ColumnGrid::Run::energy_band(float* grid, std::span<const float> column, int32_t nlev,
                                  std::size_t points, int32_t slots) {
    constexpr std::size_t kBlock = 64;
    constexpr int kNoValue = -2, kNoLift = -1;
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Work space, filled before it is read: needs no reset.
    thread_local snd::EnergyBatch batch;
    std::array<EnergyStart, kBlock> starts{};
    const int16_t code = entry->code;
    for (std::size_t b = 0; b < points; b += kBlock) {
        const std::size_t e = std::min(points, b + kBlock);
        batch.clear();
        for (std::size_t p = b; p < e; ++p) {
            progress->step();
            column_sounding(column, nlev, points, p, PCLBLK.column_levels, level, sounding, false,
                            slots);
            EnergyStart& st = starts[p - b];
            st.k = kNoValue;
            if (sounding.usable < 2) continue;
            st.k = kNoLift;
            const SndProf& s = sounding.prof;
            float fourth = 0;
            LIFTST(s.pres, s.temp, s.dwpt, s.n, sounding.current, st.p, st.t, st.td, fourth);
            if (!(st.p > 0.0f && st.p < kOperatorMissing && snd_valid(st.t) && snd_valid(st.td)))
                continue;
            // The lift reads the column from SNDBLK.
            hold_column(s);
            st.k = static_cast<int>(batch.add(st.p, st.t, st.td, kInfinity, -kInfinity));
        }
        batch.run();
        for (std::size_t p = b; p < e; ++p) {
            const EnergyStart& st = starts[p - b];
            if (st.k == kNoValue) {
                grid[p] = GMISS;
                continue;
            }
            const auto i = static_cast<std::size_t>(st.k);
            const bool lifted = st.k != kNoLift && batch.cape(i) > 0.0f;
            bool lfc = lifted && batch.lfc(i) == snd::EnergyPlan::Lfc::kFound;
            if (lifted && batch.lfc(i) == snd::EnergyPlan::Lfc::kUnsure) {
                // The full lift tells: the column back in SNDBLK.
                column_sounding(column, nlev, points, p, PCLBLK.column_levels, level, again, false,
                                slots);
                hold_column(again.prof);
                lfc = snd::finds_lfc(st.p, st.t, st.td);
            }
            float v = code == 1 ? -1.0f : 1.0f; // no free convection
            if (lfc) v = code == 1 ? batch.cape(i) : batch.cin(i);
            grid[p] = is_snd_missing(v) ? GMISS : v;
        }
    }
}

ColumnGrid::ColumnGrid(std::size_t points, const C4& level, int16_t code)
    : run_(std::make_unique<Run>()) {
    SNDDBG = false;
    if (MODBLK.display_kind == 2 || MODBLK.display_kind == 3) PCLBLK.parcel = 3;
    run_->entry = stability_code(code);
    run_->level = level;
    run_->total = points;
}

ColumnGrid::~ColumnGrid() {
    Run& r = *run_;
    if (r.progress && r.energy) {
        SNDBLK.levels = r.kept_levels;
        SNDBLK.count = r.kept_count;
        store_sounding(r.sounding.prof);
    }
}

void ColumnGrid::analyse(float* grid, std::span<const float> column, int32_t nlev,
                         std::size_t points, int32_t slots) {
    Run& r = *run_;
    const bool winds = r.entry && r.entry->source == StabSource::kProfile;
    if (!r.entry || r.total == 0 || points == 0 || nlev < 1 ||
        slots < (winds ? kColumnSlots : kThermoSlots) ||
        column.size() < points * static_cast<std::size_t>(slots) * static_cast<std::size_t>(nlev))
        return;
    if (!r.progress) {
        r.progress.emplace(r.total);
        if (r.entry->source != StabSource::kLid)
            runlog::line((ListLine("CALCCONVECT: # OF LEVELS = ") << nlev).str());
        r.energy = energy_word(*r.entry);
        if (r.energy) {
            r.kept_levels = SNDBLK.levels;
            r.kept_count = SNDBLK.count;
        } else {
            r.analysis.emplace(*r.entry);
        }
    }
    if (r.energy) {
        r.energy_band(grid, column, nlev, points, slots);
        r.done += points;
        return;
    }
    const int16_t code = r.entry->code;
    const bool library = (code >= 31 && code <= 75) || (code >= 100 && code <= 199);
    // The columns in the block's order (no column depends on another, and
    // the last is the same either way): neighbouring points share the
    // cache lines of each level.
    for (std::size_t p = 0; p < points; ++p) {
        r.progress->step();
        column_sounding(column, nlev, points, p, PCLBLK.column_levels, r.level, r.sounding, winds,
                        slots);
        if (library || r.done + p + 1 == r.total) store_sounding(r.sounding.prof);
        grid[p] = r.analysis->value(r.sounding);
    }
    r.done += points;
}

void store_sounding(const SndProf& s) {
    const int32_t n = std::min(s.n, kSndLevels);
    for (int32_t k = 0; k < n; ++k) {
        const auto i = static_cast<std::size_t>(k);
        auto& l = SNDBLK.levels[i];
        l[0] = s.pres[i], l[1] = s.hght[i], l[2] = s.temp[i], l[3] = s.dwpt[i];
        l[4] = s.drct[i], l[5] = s.sped[i];
    }
    SNDBLK.count = n;
}

void column_sounding(std::span<const float> column, int32_t nlev, std::size_t points,
                     std::size_t point, std::span<const C4> codes, const C4& level,
                     ColumnSounding& out, bool winds, int32_t slots) {
    const auto at = [&](int32_t k, int32_t slot) {
        return column[(static_cast<std::size_t>(k) * static_cast<std::size_t>(slots) +
                       static_cast<std::size_t>(slot - 1)) *
                          points +
                      point];
    };
    // The levels with a pressure, then the first level and, below it, the
    // first of each whole hPa in falling pressure (a stable sort keeps the
    // earlier of two levels of one whole hPa first).
    // Work space, filled before it is read: needs no reset.
    thread_local std::vector<std::pair<int32_t, int32_t>> order; // whole hPa, level
    order.clear();
    int32_t first = -1, top = 0;
    for (int32_t k = 0; k < nlev; ++k) {
        const float p = screened(at(k, kColPres));
        if (!(p > 0.0f)) continue;
        if (first < 0) {
            first = k;
            top = p < 1.0f ? 0 : whole_hpa(p);
            continue;
        }
        const int32_t whole = whole_hpa(p);
        if (whole >= 1 && whole <= top) order.emplace_back(whole, k);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    order.erase(std::unique(order.begin(), order.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                order.end());

    SndProf& s = out.prof;
    const int32_t n = first < 0 ? 0 : 1 + static_cast<int32_t>(order.size());
    s.resize(n);
    out.current = 0;
    out.usable = 0;
    for (int32_t m = 0; m < n; ++m) {
        const int32_t k = m == 0 ? first : order[static_cast<std::size_t>(m - 1)].second;
        const auto i = static_cast<std::size_t>(m);
        if (static_cast<std::size_t>(k) < codes.size() &&
            codes[static_cast<std::size_t>(k)] == level && out.current == 0)
            out.current = m + 1;
        s.pres[i] = screened(at(k, kColPres));
        s.hght[i] = screened(at(k, kColHght));
        s.temp[i] = celsius(at(k, kColTemp));
        s.dwpt[i] = celsius(at(k, kColDwpt));
        if (!winds) continue;
        const float u = screened(at(k, kColUgrd)), v = screened(at(k, kColVgrd));
        if (!is_snd_missing(u) && !is_snd_missing(v)) {
            DDFF(u, v, s.drct[i], s.sped[i]);
            s.sped[i] *= kSoundingKnots;
        }
    }
    for (int32_t m = 0; m < n; ++m)
        if (snd_valid(s.temp[static_cast<std::size_t>(m)])) ++out.usable;
}

void best_lifted_index_grid(float* grid, std::span<const float> column, int32_t nlev, int32_t nx,
                            int32_t ny) {
    const std::size_t points =
        static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
    if (nlev < 1 || column.size() < points * kColumnSlots * static_cast<std::size_t>(nlev)) {
        std::fill_n(grid, points, GMISS);
        return;
    }
    ColumnSounding sounding;
    for (std::size_t p = 0; p < points; ++p) {
        column_sounding(column, nlev, points, p, {}, C4(), sounding, false);
        const SndProf& s = sounding.prof;
        const float v = best_lifted_index(s.pres, s.temp, s.dwpt, s.n);
        grid[p] = is_snd_missing(v) ? GMISS : v;
    }
}

} // namespace nimbo

void CALCCAPE(float* grid, std::span<const float> column, int32_t nlev, std::span<const float>,
              int32_t nx, int32_t ny, const nimbo::C4& level, float, int16_t code,
              nimbo::DiagnosticStatus&) {
    const std::size_t points =
        static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
    nimbo::ColumnGrid(points, level, code).analyse(grid, column, nlev, points);
}
