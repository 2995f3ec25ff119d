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
// probability products; GRIB1 "table.parameter", the table may be "*". A
// key may begin with the centres whose messages it takes ("98:128.129",
// "7,8:0.1.192"): numbers above 191 in a GRIB2 key are each centre's own,
// as are GRIB1 tables from 128 on. The GRIB1 table "*" takes the tables
// whose numbers mean what WMO's do: versions 1 to 3, and NCEP's own
// tables (centre 7) for parameters below 128, which follow WMO's; a
// parameter of any other centre's local table is converted only by a line
// that names its table.
// MOSPARM lines are read only by the MOS converter, before the PARM lines.
// Stored value = GRIB value x scale + offset; the offset CORIOLIS adds the
// Coriolis parameter at each point (a relative vorticity kept as an
// absolute one). In a level code a run of "#"
// takes the level value / divisor as a zero-padded integer and a run of "_"
// the same blank-padded; a value that is not a whole number or does not fit
// has no code. The first matching line wins.
// A name is one to four capital letters and digits, never beginning "FI"
// (alone on a command line such a word changes the data file); a level
// code four capital letters, digits, blanks and runs of "#" or "_", not
// all blank; a MODEL's letters three capital letters or digits. Level
// types are 0 to 255, centres 0 to 65535, processes 0 to 255; a scale or
// divisor is 1E-9 to 1E9 in size, an offset at most 1E9.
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
    std::string key;           // without the centres
    std::vector<long> centres; // empty: any centre
    std::string name;          // four characters, blank-padded
    double scale = 1, offset = 0;
    bool coriolis = false; // the Coriolis parameter added (1/s)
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
    bool second_missing = false;  // a layer whose other surface is given as missing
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
    // Reads the table; false on the first line that is not well formed,
    // with a reason naming the line, its fault and its text.
    bool load(const std::filesystem::path& file, std::string& error);

    // `centre`: the producing centre of the message (-1: not known).
    const ParamRule* param(int edition, const std::string& key, bool mos, long centre = -1) const;
    std::optional<std::string> level(int edition, const GribLevel& at) const;
    // The FIELD line for a parameter at a level, else the PARM line and the
    // LEVEL (or LAYER) line; nothing when either is missing.
    std::optional<Naming> naming(int edition, const std::string& key, bool mos, const GribLevel& at,
                                 long centre = -1) const;
    // Three letters for a centre and generating process; without a line, the
    // first three letters of the centre's abbreviation, upper-cased.
    std::string model(long centre, long process, const std::string& abbreviation) const;
    // The same where a line names it; none where the abbreviation would.
    std::optional<std::string> named_model(long centre, long process) const;

    const std::vector<ParamRule>& params() const { return params_; }

  private:
    std::vector<ParamRule> params_;
    std::vector<LevelRule> levels_;
    std::vector<FieldRule> fields_;
    std::vector<ModelRule> models_;
};

// Whether a GRIB1 parameter of table version `table` and centre `centre`
// (-1: not known) has WMO's meaning of its number: what a "*" table takes.
bool wmo_meaning(long table, long parameter, long centre);

// The level code of a pattern for a value, if the value fits it.
std::optional<std::string> format_level(const std::string& pattern, double value);

} // namespace nimbo::converters
