// The map converter: writes the map outline files of MAPFIL\ from the
// Natural Earth topologies of the npm packages world-atlas and us-atlas.
//
//   mapconvert NODE_MODULES OUTPUT_FOLDER
//
// WORLD.MAP (every arc of countries-50m once) and WRLD1.MAP (countries-110m)
// in the classic form; USA.MAP and ALASKA.MAP, the world map with the state
// lines of states-10m; for the map list COAST50.MAP (land-50m,
// ten-thousandths of a degree), BORDER50.MAP (the country borders of
// countries-50m that are not coast, hundredths) and STATES10.MAP (the state
// lines of states-10m that are not the nation's outline, ten-thousandths).
// The packages' notices are copied beside them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/options.h"
#include "mapconvert/outline_writer.h"
#include "mapconvert/topology.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::mapconvert;

namespace {

bool read_text(const fs::path& p, std::string& text) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool load(const fs::path& file, Topology& t) {
    std::string text, error;
    if (!read_text(file, text)) {
        std::fprintf(stderr, "mapconvert: cannot read %s\n", file.c_str());
        return false;
    }
    if (!read_topology(text, t, error)) {
        std::fprintf(stderr, "mapconvert: %s: %s\n", file.c_str(), error.c_str());
        return false;
    }
    return true;
}

std::vector<Polyline> lines_of(const Topology& t, const std::string& object,
                               const std::string& except = {}) {
    std::vector<Polyline> lines;
    for (const int32_t r : object_arcs(t, object, except))
        lines.push_back(arc_points(t, r));
    return lines;
}

bool write(const fs::path& dir, const char* name, const std::vector<Polyline>& lines,
           const OutlineForm& form) {
    const std::vector<unsigned char> bytes = outline_file(lines, form);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "mapconvert: cannot write %s\n", (dir / name).c_str());
        return false;
    }
    return true;
}

bool notice(const fs::path& package, const fs::path& dir, const char* name) {
    std::string licence;
    if (!read_text(package / "LICENSE", licence)) return false;
    std::ofstream out(dir / name, std::ios::trunc);
    out << "Map outlines from Natural Earth (public domain), in the TopoJSON form of the npm\n"
        << "package " << package.filename().string() << ", converted at build time. Its notice:\n\n"
        << licence;
    return static_cast<bool>(out);
}

} // namespace

constexpr const char* kUsage =
    "usage: mapconvert NODE_MODULES OUTPUT_FOLDER\n"
    "Writes the map outline files of MAPFIL\\ (WORLD.MAP, WRLD1.MAP, USA.MAP,\n"
    "ALASKA.MAP, COAST50.MAP, BORDER50.MAP, STATES10.MAP) into OUTPUT_FOLDER from the\n"
    "Natural Earth topologies of the npm packages world-atlas and us-atlas found\n"
    "under NODE_MODULES.\n";

int main(int argc, char** argv) {
    if (auto stop = nimbo::tools::answer_options(argc, argv, "mapconvert", kUsage)) return *stop;
    if (argc != 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const fs::path modules = argv[1], dir = argv[2];
    const fs::path world = modules / "world-atlas", usa = modules / "us-atlas";
    Topology countries50, countries110, land50, states10;
    if (!load(world / "countries-50m.json", countries50) ||
        !load(world / "countries-110m.json", countries110) ||
        !load(world / "land-50m.json", land50) || !load(usa / "states-10m.json", states10))
        return 1;
    std::error_code ec;
    fs::create_directories(dir, ec);

    const std::vector<Polyline> world_lines = lines_of(countries50, "countries");
    const std::vector<Polyline> state_lines = lines_of(states10, "states", "nation");
    std::vector<Polyline> usa_lines = world_lines;
    usa_lines.insert(usa_lines.end(), state_lines.begin(), state_lines.end());

    const bool ok =
        write(dir, "WORLD.MAP", world_lines, kClassicForm) &&
        write(dir, "WRLD1.MAP", lines_of(countries110, "countries"), kClassicForm) &&
        write(dir, "USA.MAP", usa_lines, kClassicForm) &&
        write(dir, "ALASKA.MAP", usa_lines, kClassicForm) &&
        write(dir, "COAST50.MAP", lines_of(land50, "land"), kTenThousandthsForm) &&
        write(dir, "BORDER50.MAP", lines_of(countries50, "countries", "land"), kHundredthsForm) &&
        write(dir, "STATES10.MAP", state_lines, kTenThousandthsForm) &&
        notice(world, dir, "WORLD-ATLAS.TXT") && notice(usa, dir, "US-ATLAS.TXT");
    return ok ? 0 : 1;
}
