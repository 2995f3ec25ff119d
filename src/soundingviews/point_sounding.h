// The point views' profile and what they differ in while collecting it:
// the located point with its station, and the profile's eight columns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/format/fixed_text.h"
#include "sounding/statuses.h"
#include "soundingviews/point_location.h"
#include "soundingviews/sounding_record.h"

namespace nimbo {

inline constexpr int32_t kProfileLevels = 200; // levels a profile holds

// What a view does differently while collecting its profile.
struct PointProfileOptions {
    PointLineOptions line;
    std::string prefix = "SKEWT";       // of the log lines ("SKEWT", "HODOGRAPH")
    bool progress_lines = true;         // "COLLECTING DATA FOR PRESSURE LEVEL" shown
    int32_t level_cap = kProfileLevels; // codes of the level list taken
    float lowest_level = 100;           // hPa: codes of smaller values left out
    bool keep_tropopause = true;        // observed code-16 pressure kept
    bool virtual_log = false;           // observed: a second log block of Tv and Td
    // The fetch window about the point: the status of one that collapses,
    // and whether a window of one column or row counts as collapsed.
    PointViewStatus collapsed_status = kPointOffGrid;
    bool single_line_collapses = false;
};
// SKEW and STUV; TEPH; HODO.
PointProfileOptions skewt_profile_options(std::string_view word);
PointProfileOptions tephigram_profile_options();
PointProfileOptions hodograph_profile_options();

// The located point and its station.
struct PointPlace {
    PointRequest request;
    C4 stid;
    FixedText<6> stnum;
    FixedText<30> name;
    C2 state, country;
    float elevation = kSndMissing; // the observation file's station height
    FixedText<5> grid_x_text, grid_y_text;
    float grid_x = 0, grid_y = 0; // full-grid position of the point
    bool observed = false;        // the profile came from the observation file
    FixedText<25> file_name;      // observed: the data file's name up to its first "."
    bool station_found = false;   // the station table knew the station
};

// The profile, lowest level first, each array of kProfileLevels values
// preset to -9999: pressure (hPa), height (m), temperature, dew point (C),
// direction (degrees), speed (knots), virtual temperature (C) and the
// analysis dew point (C).
struct PointSounding {
    std::vector<float> pres, hght, temp, dwpt, drct, sped, tvir, dwpt2;
    int32_t n = 0;
    float tropopause = kSndMissing; // hPa
    PointSounding();
    // The eight columns, in the order above.
    using Column = std::vector<float> PointSounding::*;
    static constexpr Column kColumns[] = {
        &PointSounding::pres, &PointSounding::hght, &PointSounding::temp, &PointSounding::dwpt,
        &PointSounding::drct, &PointSounding::sped, &PointSounding::tvir, &PointSounding::dwpt2};
    // The profile as the analysis takes it: the air temperature and the
    // analysis dew point (the analysis forms the virtual temperatures of
    // the buoyancy itself).
    SNDPROF analysis_view() const { return {pres, hght, temp, dwpt2, drct, sped, n}; }
};

} // namespace nimbo
