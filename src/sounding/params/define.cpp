/*
 * Fills SNDBLK.lplvals with the pressure, temperature and dew point a parcel is to be lifted from,
 * and computes the layer values needed for that. DEFINE_PARCEL clears the old definition, checks
 * that there is data, and lets define() choose the values by code. Mean parcels are built from
 * MEAN_THETA and MEAN_MIXRATIO, the most unstable one from UNSTBL_LVL. These three share
 * layer_routine, which settles the bounds and hands them to the routine's own calculation. Bounds
 * are both input and output, so a caller that needs its request again must keep a copy.
 */
#include "sounding/params/define.h"

#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "core/format/fortran_format.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "sounding/params/access.h"
#include "sounding/params/layer_mean.h"
#include "sounding/params/profile.h"
#include "sounding/params/reuse.h"
#include "sounding/params/storm.h"
#include "sounding/params/thermo.h"
#include "sounding/params/trace.h"

using nimbo::SNDBLK;
using namespace nimbo::snd;

namespace {

// Applies the layer rules to the bounds (written back): the defaults, and
// a bottom without a temperature moved to the surface; false without a
// profile.
bool layer_bounds(const Profile& prof, float& bottom, float& top, float depth) {
    if (prof.count() == 0) return false;
    const float psfc = prof.psfc();
    // -1 is matched exactly, as a marker and not as a pressure.
    if (bottom == -1.0f) bottom = psfc;
    // The depth counts from the surface pressure even if the caller gave another bottom: with psfc
    // 1000, depth 100 and a bottom of 950, the top is 900.
    if (top == -1.0f) top = psfc - depth;
    // This comes after the defaults, so a default bottom is tested too. The top is not worked out
    // again when the bottom moves.
    if (!QC(prof.temp(bottom))) bottom = prof.level_pres(prof.sfc());
    return true;
}

// The points of a layer: its interpolated ends and the levels between them
// with a valid key value, bottom first.
struct LayerPoint {
    float p, t, td;
};

// The points are kept with their room from call to call (per thread): read
// them before the next call.
const std::vector<LayerPoint>& layer_points(const Profile& prof, float pb, float pt, Column key) {
    int first, last;
    inner_levels(prof, pb, pt, key, first, last);
    // Work space, filled before it is read: needs no reset.
    thread_local std::vector<LayerPoint> points;
    points.clear();
    // The two ends go in without a validity check, so a reader of the points must test t and td
    // itself. With no level between them the list is just these two.
    points.push_back({pb, prof.temp(pb), prof.dwpt(pb)});
    for (int i = first; i <= last; ++i)
        if (QC(key == kTemp ? prof.level_temp(i) : prof.level_dwpt(i)))
            points.push_back({prof.level_pres(i), prof.level_temp(i), prof.level_dwpt(i)});
    points.push_back({pt, prof.temp(pt), prof.dwpt(pt)});
    return points;
}

// A layer routine: its trace lines, the result stored in `out`, the value
// of the layer (-9999 without a profile).
template <class Value>
float layer_routine(std::string_view name, float& out, float& bottom, float& top, float depth,
                    Value value) {
    qx_trace(name, "start ", bottom, top);
    // Set before the bounds are read, so `out` must not be the same variable as `bottom` or `top`.
    // It also leaves -9999 when layer_bounds finds no profile.
    out = kSndMissing;
    const ProfileView prof_view;
    const Profile& prof = *prof_view;
    if (layer_bounds(prof, bottom, top, depth)) out = value(prof, bottom, top);
    qx_trace(name, "end ", out);
    return out;
}

void write_parcel_trace(const nimbo::LplVals& l) {
    if (!nimbo::TRCFLG) return;
    nimbo::runlog::line((nimbo::ListLine("define_parcel: lplvals%pres = ") << l.pres).str());
    nimbo::runlog::line((nimbo::ListLine("define_parcel: lplvals%temp = ") << l.temp).str());
    nimbo::runlog::line((nimbo::ListLine("define_parcel: lplvals%dwpt = ") << l.dwpt).str());
    nimbo::runlog::line((nimbo::ListLine("define_parcel: lplvals%flag = ") << l.flag).str());
}

// The mean parcel of the layer from pb to pt, brought to pressure pm.
void mean_parcel(float pb, float pt, float pm, nimbo::LplVals& l) {
    // The layer routines write the bounds back, so they work on copies. `out` is only a place for
    // the result they also return.
    float out, b = pb, t = pt;
    const float theta = MEAN_THETA(out, b, t);
    l.temp = QC(theta) && QC(pm) ? FTHETA(1000.0f, theta, pm) : kSndMissing;
    // Start again from the requested bounds, so that the second mean does not inherit a bottom
    // moved by the first.
    b = pb;
    t = pt;
    const float w = MEAN_MIXRATIO(out, b, t);
    l.dwpt = QC(w) && QC(pm) ? TEMP_AT_MIXRAT(w, pm) : kSndMissing;
    l.pres = pm;
}

// Copies the surface level as stored, missing values included. It needs at least one level, which
// DEFINE_PARCEL checks before it calls define().
void surface_parcel(nimbo::LplVals& l) {
    const nimbo::SndLevel& s = SNDBLK.levels[static_cast<std::size_t>(SFC())];
    l.pres = s[kPres];
    l.temp = s[kTemp];
    l.dwpt = s[kDwpt];
}

void define(int16_t code, float& arg, nimbo::LplVals& l) {
    if (code == 1) {
        l.desc = "SFC PARCEL";
        surface_parcel(l);
        return;
    }
    const ProfileView prof_view;
    const Profile& prof = *prof_view;
    const float psfc = prof.psfc();
    switch (code) {
    case 0: {
        // Here `arg` is a depth: with psfc 1000 and arg 300 the search runs from the surface to
        // 700 hPa.
        float out, bottom = -1.0f, top = psfc - arg;
        l.pres = UNSTBL_LVL(out, bottom, top);
        l.temp = prof.temp(l.pres);
        l.dwpt = prof.dwpt(l.pres);
        break;
    }
    case 2:
        mean_parcel(-1.0f, psfc - arg, psfc, l);
        break;
    case 3:
        // Writing `arg` as well lets DEFINE_PARCEL record the pressure used as the parcel's
        // argument.
        l.pres = arg = SNDBLK.user_parcel[0];
        l.temp = prof.temp(l.pres);
        l.dwpt = prof.dwpt(l.pres);
        break;
    case 4: {
        float pb, pt, hb, ht, dp, dz;
        EFFECTIVE_INFLOW_LAYER(100.0f, -250.0f, pb, pt, hb, ht, dp, dz);
        // Only a positive bottom pressure counts as a layer. The mean parcel is placed at the
        // middle pressure: a layer from 1000 to 800 hPa gives a parcel at 900.
        if (pb > 0.0f)
            mean_parcel(pb, pt, (pb + pt) / 2.0f, l);
        else
            surface_parcel(l);
        break;
    }
    case 5: {
        l.desc = "FCST SFC PARCEL";
        const float p100 = psfc - 100.0f;
        const float t100 = prof.temp(p100);
        l.temp = QC(t100) ? FTHETA(p100, t100 + 2.0f, psfc) : kSndMissing;
        // Both bounds ask for the default, so the moisture is that of the lowest 100 hPa whatever
        // `arg` holds.
        float out, bottom = -1.0f, top = -1.0f;
        const float w = MEAN_MIXRATIO(out, bottom, top);
        l.dwpt = QC(w) && QC(psfc) ? TEMP_AT_MIXRAT(w, psfc) : kSndMissing;
        l.pres = psfc;
        break;
    }
    default:
        break;
    }
}

} // namespace

void DEFINE_PARCEL(int16_t code, float& arg) {
    qx_trace("define_parcel", "start ", code, arg);
    nimbo::LplVals& l = SNDBLK.lplvals;
    // Cleared first, so that nothing of an earlier parcel remains when there is no data or the
    // code is unknown.
    l.flag = nimbo::kNoParcel;
    l.pres = l.temp = l.dwpt = kSndMissing;
    if (level_count() > 0) {
        const bool columns =
            column_present(kPres) && column_present(kTemp) && column_present(kDwpt);
        if (columns) define(code, arg, l);
        l.flag = columns ? code : nimbo::kNoParcel;
        // Stored after define(), because code 3 changes `arg` there.
        l.argument = arg;
    }
    write_parcel_trace(l);
    qx_trace("define_parcel", "end ");
}

float UNSTBL_LVL(float& out, float& bottom, float& top) {
    return layer_routine(
        "unstbl_lvl", out, bottom, top, 300.0f, [](const Profile& prof, float pb, float pt) {
            // The warmest wet-bulb potential temperature; ties keep the lower
            // point.
            float best = kSndMissing, level = kSndMissing;
            // The tie rule depends on the points coming bottom first: values of 20, 22 and 22 at
            // 1000, 950 and 900 hPa give 950. If no point qualifies, the level stays -9999.
            for (const LayerPoint& x : layer_points(prof, pb, pt, kDwpt)) {
                if (!QC(x.t) || !QC(x.td)) continue;
                // The point is lifted dry to its condensation level and from there brought along
                // the saturated adiabat to 1000 hPa, so points from different pressures can be
                // compared.
                const float thw = reuse_value(kReuseWetBulbTheta, x.p, x.t, x.td, [&x] {
                    float pl, tl;
                    FDRYLIFT(x.p, x.t, x.td, pl, tl);
                    // NaN: no condensation level
                    return QC(pl) && pl > 0.0f ? FWETLIFT(pl, tl, 1000.0f)
                                               : std::numeric_limits<float>::quiet_NaN();
                });
                if (std::isnan(thw)) continue;
                // The first usable value is taken whatever its size, since `best` is still missing
                // then.
                if (!QC(best) || thw > best) {
                    best = thw;
                    level = x.p;
                }
            }
            return level;
        });
}

float MEAN_THETA(float& out, float& bottom, float& top) {
    return layer_routine(
        "mean_theta", out, bottom, top, 100.0f, [](const Profile& prof, float pb, float pt) {
            // Each temperature is brought to 1000 hPa before averaging, so the mean is of
            // potential temperatures and not the potential temperature of a mean.
            return layer_mean(prof, pb, pt, kTemp, kTemp,
                              [](float p, float t, float, int) { return FTHETA(p, t, 1000.0f); });
        });
}

float MEAN_MIXRATIO(float& out, float& bottom, float& top) {
    return layer_routine(
        "mean_mixratio", out, bottom, top, 100.0f, [](const Profile& prof, float pb, float pt) {
            const float td = layer_mean(prof, pb, pt, kDwpt, kDwpt,
                                        [](float, float, float d, int) { return d; });
            // Uses the same dew point columns as the mean above, so that both means cover the same
            // points and the pressure fits the dew point.
            const float p = layer_mean(prof, pb, pt, kDwpt, kDwpt,
                                       [](float x, float, float, int) { return x; });
            return QC(td) && QC(p) ? MIXRATIO(p, td) : kSndMissing;
        });
}
