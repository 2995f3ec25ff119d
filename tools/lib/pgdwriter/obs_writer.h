// The test-data writer's observation file OBS\<name>.DAT, in the layout the
// point views read: surface report pairs ended by the "****" record, then
// upper-air station blocks with their parts. Fields left at -9999 are
// written as such; counts may be given apart from the levels written, and
// any line may be replaced to cut or spoil a file.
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

struct ObsFile {
    std::vector<ObsSurface> surface;
    std::vector<ObsStation> stations;
};

// The file's text, one line each.
std::vector<std::string> obs_lines(const ObsFile& file);
// Writes the lines; false (with the reason) when the file cannot be written.
bool write_obs(const std::filesystem::path& path, const std::vector<std::string>& lines,
               std::string& error);

} // namespace nimbo::pgdwriter
