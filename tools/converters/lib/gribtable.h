// The GRIB-to-NIMBOSCAN table (DATA\GRIBPARM.DAT): which GRIB parameters
// and levels become which four-character parameter names and level codes,
// and which three letters name a model. A user extends it by adding lines.
//
// Lines (blank lines and text after "#" are ignored):
//   PARM    edition key NAME [scale [offset]]
//   MOSPARM edition key NAME [scale [offset]]
//   LEVEL   edition type value|* "CODE" [divisor]
//   LAYER   edition type value|* "CODE" [divisor]
//   FIELD   edition key type value|* NAME "CODE" [scale [offset]]
//   MODEL   centre process|* ABC
// A FIELD line names one parameter at one kind of level (the 2 m
// temperature as the surface's, the ground's own temperature apart); FIELD
// lines are looked at before the PARM and LEVEL lines.
// Parameter keys: GRIB2 "discipline.category.number", with ":p" appended for
// probability products; GRIB1 "table.parameter", the table may be "*".
// MOSPARM lines are read only by the MOS converter, before the PARM lines.
// Stored value = GRIB value x scale + offset. In a level code a run of "#"
// takes the level value / divisor as a zero-padded integer and a run of "_"
// the same blank-padded; a value that is not a whole number or does not fit
// has no code. The first matching line wins.
// A LAYER line names a layer between two surfaces of one type (the message's
// second surface of the same type as its first): the value matched is the
// first surface's, the code takes the layer's middle, (first + second) / 2
// / divisor rounded to a whole number ("B015" the layer 30 hPa deep above
// the ground, "  5U" the soil from 0 to 10 cm).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace nimbo::converters {

struct ParamRule {
    int edition = 2;
    std::string key;
    std::string name; // four characters, blank-padded
    double scale = 1, offset = 0;
    bool mos = false;
};

struct LevelRule {
    int edition = 2;
    long type = 0;
    bool any_value = true;
    double value = 0;
    std::string code; // four characters, possibly with "#" or "_" runs
    double divisor = 1;
    bool layer = false; // a LAYER line
};

// Where a message's values lie: one surface, or a layer from it to a
// second surface of the same type.
struct GribLevel {
    long type = 0;
    double value = 0;
    std::optional<double> second; // a layer's other surface
    bool other_second = false;    // a second surface of another type, or unreadable
};

struct FieldRule {
    ParamRule param;
    LevelRule level;
};

// What a field becomes: its name and scaling, and its level code.
struct Naming {
    ParamRule param;
    std::string level;
};

struct ModelRule {
    long centre = 0;
    long process = -1; // -1: any generating process
    std::string name;  // three characters
};

class GribTable {
  public:
    // Reads the table; false with a reason naming the line on a bad line.
    bool load(const std::filesystem::path& file, std::string& error);

    const ParamRule* param(int edition, const std::string& key, bool mos) const;
    std::optional<std::string> level(int edition, const GribLevel& at) const;
    // The FIELD line for a parameter at a level, else the PARM line and the
    // LEVEL (or LAYER) line; nothing when either is missing.
    std::optional<Naming> naming(int edition, const std::string& key, bool mos,
                                 const GribLevel& at) const;
    // Three letters for a centre and generating process; without a line, the
    // first three letters of the centre's abbreviation, upper-cased.
    std::string model(long centre, long process, const std::string& abbreviation) const;

    const std::vector<ParamRule>& params() const { return params_; }

  private:
    std::vector<ParamRule> params_;
    std::vector<LevelRule> levels_;
    std::vector<FieldRule> fields_;
    std::vector<ModelRule> models_;
};

// The level code of a pattern for a value, if the value fits it.
std::optional<std::string> format_level(const std::string& pattern, double value);

} // namespace nimbo::converters
