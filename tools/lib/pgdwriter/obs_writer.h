// The test-data writer's observation file OBS\<name>.DAT, in the layout the
// point views and the station overlays read: surface report pairs ended by
// the "99999" marker, upper-air station blocks with their parts, then the
// sections of scatterometer winds ("11111"), wind profiles ("22222"),
// aircraft ("33333"), satellite winds ("44444") and satellite soundings
// ("55555"), each written with its marker when it holds records. Fields
// left at -9999 are written as such; counts may be given apart from the
// levels written, and any line may be replaced to cut or spoil a file.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace nimbo::pgdwriter {

// A level line: code, then pressure (or an unused value in PPBB), height,
// temperature, dew point, direction, speed (m/s).
struct ObsLevel {
    int code = 0;
    std::array<float, 6> v{};
};

struct ObsPart {
    std::string name; // "TTAA", "TTBB", "PPBB" or anything else
    std::vector<ObsLevel> levels;
    std::optional<long> count; // the count line; the number of levels when not given
};

struct ObsStation {
    std::string id;                        // four characters (a leading blank for three letters)
    std::string number;                    // five digits
    float lat = 0, lon = 0, elevation = 0; // longitude east positive
    std::vector<ObsPart> parts;
};

// A surface report: identifier, number, seven values (the third the station
// height, the fourth the temperature) and eight more (the second the wind
// direction, the third the speed in m/s, the fourth the pressure).
struct ObsSurface {
    std::string id, number;
    std::array<float, 7> first{};
    std::array<float, 8> second{};
};

// A one-line record of the scatterometer (values: direction, speed),
// aircraft (pressure, height, temperature, direction, speed) or
// satellite-wind section (pressure, height, temperature, dew point,
// direction, speed); kind "QKSA" or "WNDS", "AIRCS", "SATWD".
struct ObsPoint {
    std::string kind, id;
    float lat = 0, lon = 0;
    std::vector<float> values;
};

// A wind profile ("VADPR") with its level lines, and a satellite sounding
// ("SATSN") with its two blocks of levels (flag, pressure, height,
// temperature, dew point: the first four values of a level).
struct ObsProfile {
    std::string kind = "VADPR", id;
    float lat = 0, lon = 0, elevation = 0;
    std::vector<ObsLevel> levels;
};
struct ObsSatSounding {
    float lat = 0, lon = 0, elevation = 0;
    std::vector<ObsLevel> first, second;
};

struct ObsFile {
    std::vector<ObsSurface> surface;
    std::vector<ObsStation> stations;
    std::vector<ObsPoint> scatterometer;
    std::vector<ObsProfile> profiles;
    std::vector<ObsPoint> aircraft, satellite_winds;
    std::vector<ObsSatSounding> satellite_soundings;
    // A first line before the reports (the converter's files have none).
    std::string heading = " OBSERVATIONS OF THE TEST WRITER";
};

// A file holding upper-air station blocks and nothing else.
ObsFile stations_file(std::vector<ObsStation> stations);

// A sounding block from a sounding of the shared data's sharppy form
// (%RAW% rows of pressure, height, temperature, dew point, direction and
// speed in knots): its TTAA part, the lowest level with a temperature as the
// surface (flag 64) and the standard levels above it (flag 32), speeds in
// m/s. Nothing when the file cannot be read.
std::optional<ObsStation> sharppy_block(const std::filesystem::path& file, std::string id,
                                        std::string number, float lat, float lon);

// The file's text, one line each.
std::vector<std::string> obs_lines(const ObsFile& file);
// Writes the lines; false (with the reason) when the file cannot be written.
bool write_obs(const std::filesystem::path& path, const std::vector<std::string>& lines,
               std::string& error);

} // namespace nimbo::pgdwriter
