// The sounding under analysis as one routine of the library reads it many
// times: a snapshot of SNDBLK with each column's valid levels listed once, so
// that a value at a pressure is found from a cursor instead of by scanning
// the profile from its end. Every value equals what the access routines
// (I_TEMP, I_HGHT, I_VTMP, I_PRES, the interpolated wind ...) give for the
// same level, bit for bit. Gaps in a column are bridged as those routines
// bridge them; of levels at one pressure the highest is read there. A
// profile whose pressures rise anywhere upward is read through the access
// routines, and so are heights (I_PRES) where the valid heights ever fall.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <span>

#include "sounding/records.h"

namespace nimbo::snd {

// Environment values at one pressure (-9999 where missing).
struct EnvPoint {
    float t = 0;  // temperature (C)
    float td = 0; // dew point (C)
    float z = 0;  // height above sea level (m)
    float tv = 0; // virtual temperature (C)
};

class Profile {
  public:
    // Takes the profile of SNDBLK as it stands.
    Profile();

    int count() const { return n_; }
    float level_pres(int i) const { return level(i)[0]; }
    float level_hght(int i) const { return level(i)[1]; }
    float level_temp(int i) const { return level(i)[2]; }
    float level_dwpt(int i) const { return level(i)[3]; }

    // The surface level (SFC), its pressure and height.
    int sfc() const { return sfc_; }
    float psfc() const { return level_pres(sfc_); }
    // AGL and MSL.
    float agl(float height) const;
    float msl(float height) const;

    // I_TEMP, I_DWPT, I_HGHT and I_VTMP at a pressure.
    float temp(float p) const;
    float dwpt(float p) const;
    float hght(float p) const;
    float vtmp(float p) const;
    // I_VTMP at level i's own pressure, level i having a temperature.
    float level_vtmp(int i) const;
    // All four at once, or without the virtual temperature. The last point
    // read by at() is kept: at(), hght() and vtmp() at its pressure answer
    // from it.
    EnvPoint at(float p) const;
    EnvPoint at_without_tv(float p) const;
    // The same, with ln p as the interpolation formed it (NaN where none
    // was: p at a level, or a profile read through the access routines).
    EnvPoint at_without_tv(float p, double& ln_p) const;
    // A level as the ascents pass it: its index, pressure, height (the
    // interpolated one where the level has none) and virtual temperature.
    struct AscentLevel {
        int i;
        float p, z, te;
    };
    // The levels with a temperature, a height and a virtual temperature,
    // bottom first, formed on first use; empty for a profile read through
    // the access routines (each read there writes its trace lines).
    std::span<const AscentLevel> ascent_levels() const;
    // I_PRES.
    float pres(float height) const;
    // The interpolated wind's components at a pressure (wind_at).
    void wind(float p, float& u, float& v) const;
    // The wind components of level i (UCOMP and VCOMP of its direction and
    // speed); false where the level has no valid wind.
    bool level_wind(int i, float& u, float& v) const;

    // A layer mean wind kept for this snapshot under a key of the caller's
    // (its bottom, top and kind): false when none is kept yet, and always
    // for a profile read through the access routines.
    bool kept_mean(const std::array<float, 3>& key, float& u, float& v) const;
    void keep_mean(const std::array<float, 3>& key, float u, float v) const;

  private:
    // One column's levels with a valid value, bottom first.
    struct Valid {
        int count = 0;
        mutable int cursor = 0;
        std::array<int16_t, kSndLevels> level;
        std::array<float, kSndLevels> pres; // falling
        std::array<float, kSndLevels> value;
    };

    const SndLevel& level(int i) const { return SNDBLK.levels[static_cast<std::size_t>(i)]; }
    // The last entry of c at or below p (a pressure not less than p), -1
    // when none: the cursor's entry or the next, else by halving.
    int below(const Valid& c, float p) const;
    // c's value at p; ln p is formed once per point.
    float column(const Valid& c, float p, double& ln_p) const;
    // The same with c's entry below p already found.
    float column_at(const Valid& c, int below_p, float p, double& ln_p) const;
    void wind_components(int k) const;

    int n_ = 0;
    int sfc_ = 0;
    bool fast_ = false;        // pressures never rise upward
    bool repeats_ = false;     // some levels share a pressure
    bool heights_rise_ = true; // the valid heights rise strictly
    // Every level has a temperature, dew point and height: the three
    // columns list the same levels.
    bool shared_levels_ = false;
    // ln p of each level, formed on first use.
    double ln_level(std::size_t i) const;
    mutable std::array<double, kSndLevels> ln_p_;
    // The level whose temperature is given at exactly p, -1 for none.
    int temp_level_at(float p) const;
    float vtmp_at(float p, float t, double& ln_p) const;
    // I_VTMP at each level's own pressure, formed for every level with a
    // temperature on the first use of any (the ascents of many parcels
    // through one snapshot ask for them again), in the lanes of the lifts.
    mutable std::array<float, kSndLevels> level_tv_;
    mutable bool level_tv_formed_ = false;
    float& level_tv(int i) const;
    void form_level_tv() const;
    EnvPoint read_at(float p) const;
    mutable std::array<AscentLevel, kSndLevels> ascent_;
    mutable int ascent_count_ = -1; // not formed yet
    mutable float last_p_ = std::numeric_limits<float>::quiet_NaN();
    mutable EnvPoint last_;
    struct KeptMean {
        std::array<float, 3> key;
        float u, v;
    };
    mutable std::array<KeptMean, 4> means_;
    mutable int mean_count_ = 0;
    Valid temp_, dwpt_, hght_;
    Valid wind_;                                  // levels with a valid direction and speed
    mutable std::array<float, kSndLevels> u_, v_; // their components, made on first use
    std::array<int16_t, kSndLevels> wind_entry_;  // each level's entry in wind_, -1 for none
};

} // namespace nimbo::snd
