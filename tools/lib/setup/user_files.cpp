#include "setup/user_files.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "kit/own_files.h"
#include "kit/paths.h"
#include "pgdwriter/sample.h"

namespace nimbo::setup {

namespace {

// The settings, line k at index k-1.
std::vector<std::string> settings_lines() {
    std::vector<std::string> l(104, "");
    l[0] = "GRIB\\WAFS\\";
    l[1] = "GRIB\\REGULAR\\";
    l[2] = "GRIB\\MOS\\";
    l[3] = "OBS\\";
    l[4] = "DATA\\";
    l[5] = "PRTFIL\\";
    l[6] = "BUFKIT\\";
    l[7] = "METER";
    l[8] = "OTHER"; // the map list USER\MAPFILE.DAT: coasts, borders and states
    l[9] = ".PNG";
    l[10] = "ICAO";
    l[11] = "C";
    l[12] = "KTS";
    l[13] = "BARB";
    l[14] = "1PNL";
    l[15] = "BANNER";
    l[16] = "    1";
    l[17] = "    0";
    // Gradient ends (lines, then fills: light enough for black lines over
    // them), then the 16 palette colours.
    const char* colours[] = {" 0 0 255",   " 255 0 0",     " 140 130 255", " 255 105 105",
                             " 0 0 0",     " 255 0 0",     " 0 160 0",     " 0 0 255",
                             " 255 255 0", " 0 255 255",   " 255 0 255",   " 128 0 0",
                             " 0 128 0",   " 0 0 128",     " 128 128 0",   " 0 128 128",
                             " 128 0 128", " 128 128 128", " 192 192 192", " 255 255 255"};
    for (int k = 19; k <= 38; ++k)
        l[static_cast<std::size_t>(k - 1)] = colours[k - 19];
    l[38] = " 128 128 128";    // latitude/longitude lines
    l[39] = " 0 0 0";          // map outlines
    l[40] = " 255 255 255";    // background
    l[41] = " 255 0 0";        // section points
    for (int k : {43, 44, 45}) // latitude/longitude, map and section lines solid
        l[static_cast<std::size_t>(k - 1)] = "0";
    for (int k = 46; k <= 53; ++k) // station models black
        l[static_cast<std::size_t>(k - 1)] = " 0 0 0";
    // The sounding diagrams: background, border, panel text, level marks,
    // isobars, isotherms, dry and saturated adiabats, mixing ratios, then
    // the temperature, dew point, virtual temperature, wet bulb and parcel.
    const char* sounding[] = {" 255 255 255", " 0 0 0",       " 0 0 0",      " 0 0 160",
                              " 100 100 100", " 150 150 150", " 210 140 60", " 80 160 80",
                              " 120 120 220", " 220 0 0",     " 0 140 0",    " 255 120 120",
                              " 0 160 200",   " 160 0 160"};
    for (int k = 54; k <= 67; ++k)
        l[static_cast<std::size_t>(k - 1)] = sounding[k - 54];
    // The hodograph (background, border, panel text, rings, storm motion
    // labels), then the wind bands (surface to 3 km, ... above 12 km).
    const char* hodograph[] = {" 255 255 255", " 0 0 0",    " 0 0 0",   " 128 128 128",
                               " 0 0 160",     " 255 0 0",  " 0 160 0", " 0 0 255",
                               " 200 150 0",   " 160 0 160"};
    for (int k = 68; k <= 77; ++k)
        l[static_cast<std::size_t>(k - 1)] = hodograph[k - 68];
    for (int k = 78; k <= 87; ++k)
        l[static_cast<std::size_t>(k - 1)] = "1";
    const char* stream[] = {"    2.0000", "    4.0000", "    0.5000",
                            "    1.0000", "    1.0000", "    0.5000"};
    for (int k = 88; k <= 93; ++k)
        l[static_cast<std::size_t>(k - 1)] = stream[k - 88];
    l[93] = " 0 0 0"; // text rows
    l[94] = "1";
    l[95] = "1";
    l[96] = "   50";
    l[97] = "    0";
    l[98] = "NONE.grd";
    l[99] = "1";
    l[100] = "  1300";
    l[101] = "   800";
    l[102] = "0";
    l[103] = "0";
    return l;
}

// Sample configuration files of the kit contour modes, named as the
// contour-mode words expect them: a gradient for 500 hPa heights (metres),
// a pattern fill, a colour fill spreading five colours over the plot's
// levels, and one of fixed bands for 850 hPa temperatures (Celsius, as
// temperatures are shown), 10 degrees apart from -30 up. The colours are
// light, cold to warm, so that black lines and labels read on each.
std::vector<std::pair<std::string, std::string>> contour_configurations() {
    const auto lines = [](std::initializer_list<const char*> l) {
        std::string t;
        for (const char* s : l)
            t += std::string(s) + "\r\n";
        return t;
    };
    return {
        {"CFGTEST.DAT", lines({"! gradient: low and high end, their colours", "5.0E3", "6000",
                               "90 165 255", "255 105 105", "*"})},
        {"CFPTEST.DAT",
         lines({"! pattern: low and high end, style", "-9.8E29", "9.8E29", "1", "*"})},
        {"CFCSPRD.DAT", lines({"! kind, colours used, colours listed", "1", "5", "5",
                               "! open range", "-9.8E29", "9.8E29", "!", "! colours", "140 130 255",
                               "60 205 255", "120 225 110", "255 235 90", "255 105 105", "!"})},
        {"CFCTEST.DAT", lines({"! kind, bands, colours",
                               "3",
                               "6",
                               "6",
                               "! lower band edges (C)",
                               "-30",
                               "-20",
                               "-10",
                               "0",
                               "10",
                               "20",
                               "!",
                               "! band colours",
                               "140 130 255",
                               "90 165 255",
                               "60 205 255",
                               "195 235 80",
                               "255 190 75",
                               "255 105 105",
                               "!"})},
    };
}

bool write(const std::filesystem::path& file, const std::string& text, bool keep_existing) {
    std::error_code ec;
    if (keep_existing && std::filesystem::exists(file, ec)) return true;
    std::filesystem::create_directories(file.parent_path(), ec);
    OwnFile out(file, std::ios::binary | std::ios::trunc);
    out << text;
    return out.close() && out;
}

} // namespace

bool write_user_files(const std::filesystem::path& dir, bool keep_existing) {
    std::string settings;
    for (const std::string& line : settings_lines())
        settings += line + "\r\n";
    // The default fill colours, cold to warm: light enough that black
    // lines, labels and barbs read on every one (a contrast of 6.7:1 at
    // least), each clearly apart from its neighbours and from white.
    static constexpr const char* kFills[] = {
        "140 130 255", "90 165 255", "60 205 255", "70 230 200",  "120 225 110", "195 235 80",
        "255 235 90",  "255 190 75", "255 145 85", "255 105 105", "240 95 165"};
    std::string fills = std::to_string(std::size(kFills)) + "\r\n";
    for (const char* c : kFills)
        fills += std::string(c) + "\r\n";
    // 500 hPa at hour 12, no layer or time range; the sample's levels and
    // hours (count, names or hours in fours from column 3, increment in
    // columns 79-80). The increment steps through the list: 1 takes every
    // hour, so a time section shows all five.
    std::string hours = " 5   0   6  12  18  24";
    hours.resize(78, ' ');
    hours += " 1";
    const std::string request = " 500 500 300  12   0  12   0   0\r\n"
                                " 61000 850 700 500 300 250\r\n" +
                                hours + "\r\n";
    // The user title, five lines the program skips, then the flight-level
    // table: pressures in hPa and the matching flight levels.
    const std::string labels = "' '\r\n! records 2 to 6 are not read\r\n!\r\n!\r\n!\r\n!\r\n"
                               "850 700 500 400 300 250 200 150 100 /\r\n"
                               "50 100 180 240 300 340 390 450 530 /\r\n";
    const std::filesystem::path user = dir / "USER";
    bool ok = write(user / "NIMBCFG.DAT", settings, keep_existing) &&
              write(user / "NIMBCONTFILLDEF.DAT", fills, keep_existing) &&
              write(user / "INITGRID.SPC", request, keep_existing) &&
              write(user / "NIMBLBL.USR", labels, keep_existing);
    for (const auto& [name, text] : contour_configurations())
        ok = ok && write(user / name, text, keep_existing);
    // The folders the settings name (lines 1 to 7: the converters' inputs,
    // observations, data files, prints and profile exports).
    const std::vector<std::string> lines = settings_lines();
    for (std::size_t k = 0; k < 7; ++k) {
        std::error_code ec;
        std::filesystem::create_directories(resolve_under(dir, lines[k]), ec);
        ok = ok && !ec;
    }
    return ok;
}

namespace {

// The sample file at `file`: packed the first time in a process, and its
// bytes written as they are after that (the sample is the same every time;
// a test program sets up many folders).
bool write_sample_file(const std::filesystem::path& file) {
    // The sample's bytes as first packed, the same for every folder.
    static std::mutex lock;
    static std::string packed;
    const std::lock_guard<std::mutex> guard(lock);
    if (packed.empty()) {
        if (!pgdwriter::write_pgd2(file, pgdwriter::sample_spec()).ok) return false;
        std::ifstream in(file, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad()) return false;
        packed = std::move(bytes);
        return true;
    }
    OwnFile out(file, std::ios::binary | std::ios::trunc);
    out.write(packed.data(), static_cast<std::streamsize>(packed.size()));
    return out.close() && out;
}

} // namespace

bool write_sample_folder(const std::filesystem::path& dir) {
    using namespace pgdwriter;
    return write_user_files(dir) && write_sample_file(dir / "DATA" / "SAMPLE.PGD") &&
           add_grid_table_line(resolve("GRIB\\GRID.DAT"), kSampleGridNumber, kSampleModel[3]);
}

} // namespace nimbo::setup
