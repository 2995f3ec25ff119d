// Makes the station tables from the public aviation station list:
//
//   station-tables STATIONS.TXT OUT-FOLDER
//
// writes OUT-FOLDER/STNID.DAT (every station) and OUT-FOLDER/STNID-PRIME.DAT
// (the stations of plotting priority 0 to 4), one 68-column line each.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "stations/station_table.h"

namespace {

// Replaces a file already at the path. The folder must exist, since opening a stream creates none.
bool write_lines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    // Binary mode keeps each line end a single byte on every platform.
    std::ofstream out(path, std::ios::binary);
    for (const std::string& l : lines)
        out << l << '\n';
    // A failed open leaves the stream in a failed state that the writes don't clear, so this one
    // test reports it too.
    return static_cast<bool>(out);
}

} // namespace

constexpr const char* kUsage =
    "usage: station-tables STATIONS.TXT OUT-FOLDER\n"
    "Writes OUT-FOLDER/STNID.DAT (every station of the aviation station list) and\n"
    "OUT-FOLDER/STNID-PRIME.DAT (those of plotting priority 0 to 4).\n";

int main(int argc, char** argv) {
    // Comes before the argument count, which would otherwise reject an option given alone.
    if (auto stop = nimbo::tools::answer_options(argc, argv, "station-tables", kUsage))
        return *stop;
    if (argc != 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "station-tables: cannot read %s\n", argv[1]);
        return 1;
    }
    const auto tables = nimbo::stations::convert_station_list(in);
    const std::filesystem::path out = argv[2];
    // The second table is tried only if the first succeeds; when the second fails, the first stays
    // on disk and the exit code is 1.
    if (!write_lines(out / "STNID.DAT", tables.all) ||
        !write_lines(out / "STNID-PRIME.DAT", tables.prime)) {
        std::fprintf(stderr, "station-tables: cannot write into %s\n", argv[2]);
        return 1;
    }
    std::printf("%zu stations, %zu of them prime\n", tables.all.size(), tables.prime.size());
    return 0;
}
