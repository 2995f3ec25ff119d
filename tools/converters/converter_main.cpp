// The GRIB converters GRIB2VLM32 (WAFS GRIB), NGRB2VLM32 (GRIB) and
// NMOSGRB2VLM32 (MOS GRIB): one source, built under each name.
//
//   GRIB2VLM32 OCTETS.ABC [-o DIR] [FILE...]
//   NGRB2VLM32 [-o DIR] [FILE...]
//   NMOSGRB2VLM32 [-o DIR] [FILE...]
//
// Without FILE arguments every file of the download folder is converted:
// line 1 (WAFS), 2 (GRIB) or 3 (MOS) of USER\NIMBCFG.DAT, else the folder
// DOWNLOAD\WAFS, DOWNLOAD\GRIB or DOWNLOAD\MOS of the program folder. The
// data files go to DIR, else to the data directory of line 5.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gribconvert.h"
#include "kit/allocator.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "shell/settings.h"
#include "wafs.h"

#ifndef NIMBO_CONVERTER
#define NIMBO_CONVERTER "NGRB2VLM32"
#endif

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;

namespace {

constexpr const char* kName = NIMBO_CONVERTER;

// The usage: on stdout for --help, on stderr for a bad argument.
void usage(FILE* out) {
    const std::string name = kName;
    if (name == "GRIB2VLM32")
        std::fprintf(out,
                     "usage: GRIB2VLM32 OCTETS.ABC [-o DIR] [FILE...]\n"
                     "Converts WAFS GRIB files (GRIB1 or GRIB2), keeping the octants of the area "
                     "code ABC\n(WFG the whole globe, WNE the northern hemisphere, WI1 octant I, "
                     "...).\n");
    else
        std::fprintf(out,
                     "usage: %s [-o DIR] [FILE...]\n"
                     "Converts %s files (GRIB1 or GRIB2) into processed grid data files.\n",
                     kName, name == "NMOSGRB2VLM32" ? "MOS GRIB" : "GRIB");
    std::fprintf(
        out,
        "\n"
        "One data file is written per model run and grid, named after the model (three\n"
        "letters), the grid letter and the run time (for example GFSL2026030100.GRB, or\n"
        "RUN.GFSL2026030100 with its fields below MODEL\\ when a field needs version 3),\n"
        "and one per member of an ensemble (ECML2026030100_M03.GRB). A data file of the\n"
        "same run and grid in the folder already keeps its fields and gets the new ones;\n"
        "every file written is named on stderr. A data file is replaced whole or not at\n"
        "all: where a conversion fails, or is stopped, the earlier file stays as it was.\n"
        "A conversion into a folder that another conversion is writing into waits for it;\n"
        "one into a folder that the file system keeps no lock on is refused.\n"
        "  -o DIR  write the data files into DIR; without it, into the data folder of\n"
        "          line 5 of USER\\NIMBCFG.DAT (DATA\\ of the program folder, where\n"
        "          nimboscan looks for them)\n"
        "  FILE    the GRIB files; without any, every file of the download folder (line\n"
        "          %d of USER\\NIMBCFG.DAT)\n"
        "Which GRIB parameters and levels are taken, and their names, is DATA\\GRIBPARM.DAT\n"
        "of the program folder ($NIMBOSCAN_HOME, else ~/.nimboscan).\n"
        "Exit status: 0 all converted, 1 a file or message could not be, 2 bad set-up,\n"
        "3 nothing to convert.\n",
        name == "GRIB2VLM32"   ? 1
        : name == "NGRB2VLM32" ? 2
                               : 3);
}

int stop(int code, const std::string& reason) {
    std::fprintf(stderr, "%s: %s\n", kName, reason.c_str());
    return code;
}

// A bad argument: the reason, then the usage, on stderr.
int refuse(const std::string& reason) {
    stop(2, reason);
    usage(stderr);
    return 2;
}

// A folder named on a settings line of the program folder `home`; empty
// when the line is blank or names a drive of another system.
fs::path settings_folder(const fs::path& home, int line_number) {
    FileReader in(resolve_under(home, "USER\\NIMBCFG.DAT"));
    std::string line;
    for (int k = 0; k < line_number && std::getline(in, line); ++k) {
    }
    if (!in) return {};
    if (!line.empty() && line.back() == '\r') line.pop_back(); // the settings have CRLF lines
    std::string word = settings_word(line);
    if (word.empty() || (word.size() >= 2 && word[1] == ':')) return {};
    std::replace(word.begin(), word.end(), '\\', '/');
    return resolve_under(home, word);
}
fs::path settings_folder(int line_number) {
    return settings_folder(program_folder(), line_number);
}

// The same folder, however it is written.
bool same_folder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::weakly_canonical(fs::absolute(a), ec) == fs::weakly_canonical(fs::absolute(b), ec);
}

// The program folder whose data folder `dir` is, where that is another
// than this one: the folder above it, holding settings whose line 5 names
// it (or, line 5 blank, whose DATA it is). Empty otherwise.
fs::path other_program_folder(const fs::path& dir) {
    std::error_code ec;
    const fs::path d = fs::weakly_canonical(fs::absolute(dir), ec);
    const fs::path home = d.parent_path();
    if (home.empty() || !fs::is_regular_file(resolve_under(home, "USER\\NIMBCFG.DAT"), ec) ||
        same_folder(home, program_folder()))
        return {};
    const fs::path named = settings_folder(home, 5);
    if (!named.empty() ? same_folder(named, d) : same_folder(resolve_under(home, "DATA"), d))
        return home;
    return {};
}

std::vector<fs::path> files_in(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().filename().string().front() != '.')
            out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

int convert(int argc, char** argv) {
    // The decoded fields' arrays of several MB come and go at every message;
    // the child that decodes a file fills some MB of fresh heap (ecCodes'
    // definitions, the values), and the map fields take some more.
    keep_large_blocks();
    grow_heap_on_huge_pages(std::size_t(32) << 20);
    const std::string name = kName;
    ConvertOptions o;
    o.program = name;
    o.kind = name == "GRIB2VLM32"      ? Converter::Wafs
             : name == "NMOSGRB2VLM32" ? Converter::Mos
                                       : Converter::Grib;
    for (int a = 1; a < argc; ++a) {
        if (std::string(argv[a]) == "--help" || std::string(argv[a]) == "-h") {
            usage(stdout);
            return 0;
        }
    }
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "-o" && (a + 1 >= argc || !*argv[a + 1]))
            return refuse("-o needs a folder");
        else if (arg == "-o")
            ++a;
        else if (arg.size() > 1 && arg[0] == '-')
            return refuse("unknown option " + arg);
    }
    int a = 1;
    if (o.kind == Converter::Wafs) {
        const std::string arg = a < argc ? argv[a] : "";
        if (arg.rfind("OCTETS.", 0) != 0)
            return refuse("the first argument is the area code, as OCTETS.WFG");
        const auto octants = wafs_octants(arg.substr(7));
        if (!octants) return stop(2, "unknown WAFS area code " + arg.substr(7));
        o.octants = *octants;
        ++a;
    }
    for (; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "-o" && a + 1 < argc)
            o.output_dir = argv[++a];
        else
            o.inputs.emplace_back(arg);
    }
    // The settings name the folders that the arguments leave out: a pipe
    // at their name would hold the converter.
    if (const fs::path settings = resolve("USER\\NIMBCFG.DAT");
        o.inputs.empty() || o.output_dir.empty())
        if (const std::string what = no_file_at(settings); !what.empty())
            return stop(2, "cannot read " + settings.string() + ": it is " + what + ", not a file");
    if (o.inputs.empty()) {
        const int line = o.kind == Converter::Wafs ? 1 : o.kind == Converter::Grib ? 2 : 3;
        fs::path dir = settings_folder(line);
        if (dir.empty())
            dir = resolve(o.kind == Converter::Wafs   ? "DOWNLOAD\\WAFS"
                          : o.kind == Converter::Grib ? "DOWNLOAD\\GRIB"
                                                      : "DOWNLOAD\\MOS");
        o.inputs = files_in(dir);
        if (o.inputs.empty()) return stop(3, "no GRIB files in " + dir.string());
    }
    if (o.output_dir.empty()) o.output_dir = settings_folder(5);
    if (o.output_dir.empty() && !fs::exists(resolve("USER\\NIMBCFG.DAT")))
        return stop(2, "no data directory: cannot read the settings USER\\NIMBCFG.DAT of " +
                           program_folder().string() +
                           " - run userfiles to write the default ones there (once per program "
                           "folder), or give -o DIR");
    if (o.output_dir.empty())
        return stop(2, "no data directory: give -o DIR or set line 5 of USER\\NIMBCFG.DAT");
    o.table = resolve("DATA\\GRIBPARM.DAT");
    o.grid_table = resolve("GRIB\\GRID.DAT");
    // A data folder of another program folder: the program there opens the
    // files by its own grid table, which lists their grids.
    if (const fs::path home = other_program_folder(o.output_dir); !home.empty()) {
        o.grid_table = resolve_under(home, "GRIB\\GRID.DAT");
        std::fprintf(stderr,
                     "%s: the data folder is the program folder %s's: its %s lists the grids\n",
                     kName, home.string().c_str(), "GRIB\\GRID.DAT");
    }

    const fs::path log = resolve(name + ".LOG");
    runlog::open(log);
    // The conversion goes on without its log: stderr says all it would.
    if (!runlog::is_open()) {
        const std::string what = no_file_at(log);
        std::fprintf(stderr, "%s: no log written: %s\n", kName,
                     (log.string() + (what.empty() ? std::string(" cannot be written")
                                                   : " is " + what + ", not a file"))
                         .c_str());
    }
    const ConvertResult r = convert_grib(o, stderr);
    runlog::close();
    // A failed file or message has been named on its own line already.
    if (r.exit_code != 0 && r.exit_code != 1) return stop(r.exit_code, r.reason);
    // The last line names the data files to open, as nimboscan takes them.
    std::string names;
    for (const fs::path& p : r.written)
        names += " " + p.filename().string();
    std::fprintf(stderr, "%s: %zu data file%s written%s%s%s\n", kName, r.written.size(),
                 r.written.size() == 1 ? "" : "s", names.empty() ? "" : ":", names.c_str(),
                 r.exit_code == 1 ? "; what could not be converted is named above" : "");
    return r.exit_code;
}

} // namespace

int main(int argc, char** argv) {
    // A write past the file-size limit fails as a full disk does, with its
    // reason, rather than end the converter (or a decoding child, which
    // would take the blame onto the message it was decoding).
    std::signal(SIGXFSZ, SIG_IGN);
    // What the conversion did not foresee ends it with its reason, the
    // files it made under part names removed on the way out.
    try {
        return convert(argc, argv);
    } catch (const std::exception& e) {
        return stop(1, std::string("stopped: ") + e.what());
    }
}
