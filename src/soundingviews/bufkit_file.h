// The BUFKIT profile file of the profile export: its name, and its lines
// in order (the head of a member's part, one block per forecast hour, the
// surface block). Lines end with carriage return and line feed.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "soundingviews/bufkit_hour.h"
#include "soundingviews/point_location.h"

namespace nimbo::bufkit {

// A number as the file writes it: two decimals, no blanks; -9999.00 for a
// missing value and for one that ten characters cannot hold.
std::string value_text(float v);

// The location part of the file name: the station identifier as entered
// (trimmed), else the five-digit number; latitude and longitude as typed
// with their letters and one blank between; grid column "X", one blank,
// row "Y".
std::string location_text(const PointRequest& request);
// Only letters, digits, ".", "+" and "-" (and, with `one_blank`, a single
// blank inside), no "..", not empty.
bool usable_location(std::string_view location, bool one_blank);
// "<prefix>_<location>.buf", the prefix the model word's first three
// characters ("GFS" written "GFW"), with "e" in front for an ensemble; the
// blank of a location becomes "_" ("GFW_35.5N_97.5W.buf"): a name with a
// blank breaks the scripts that pass such files on.
std::string file_name(std::string_view model, std::string_view location, bool ensemble);

// The station of an hour's block: the identifier (four characters, blank
// for a grid point), the six-character number, and the point (latitude,
// longitude positive west).
struct Station {
    C4 id;
    FixedText<6> number;
    float lat = 0, lon = 0;
    // A latitude/longitude that is no table station: its identifier is
    // kPointId, written as it stands.
    bool point = false;
};

// The identifier of a latitude/longitude that is no table station (a
// station's identifier there would read "KN/A", as if a station were named).
inline constexpr const char* kPointId = "PNT";

class FileWriter {
  public:
    explicit FileWriter(std::ostream& out) : out_(out) {}
    // The head of a member's part: the member's 60-character name in an
    // ensemble (empty otherwise) and the parameter lines.
    void head(std::string_view member);
    // The block of one forecast hour.
    void hour(const Station& station, int32_t forecast_hour, std::string_view time,
              const HourProfile& profile);
    // The surface block of `hours` hours and the two blank lines that end
    // the member's part.
    void surface(const FixedText<6>& number, const HourTables& tables, int32_t hours);

  private:
    void line(std::string_view text) { out_ << text << "\r\n"; }
    // "NAME = value" pairs joined by single blanks.
    void labelled(std::initializer_list<std::pair<const char*, float>> pairs);
    std::ostream& out_;
};

} // namespace nimbo::bufkit
