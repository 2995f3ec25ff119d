// nimboscan: program entry.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "shell/entry.h"
#include "shell/startup.h"

namespace {

void usage(std::FILE* out) {
    std::fprintf(
        out,
        "usage: nimboscan                     open the main window\n"
        "       nimboscan FILE... \"LINE\"      open the data files, run the command line, stop\n"
        "       nimboscan --version | --help\n"
        "\n"
        "The program folder is $NIMBOSCAN_HOME, else ~/.nimboscan; `userfiles` writes its\n"
        "default settings. A FILE is a data file of the data folder (line 5 of\n"
        "USER\\NIMBCFG.DAT, DATA\\ by default), named as the converter named it, for\n"
        "example GFSL2026030100.GRB. LINE is one command line: \"HGHT\", \"DUMP TEMP 850\",\n"
        "\"SKEW STID KOUN\", or a macro of MACROS\\ as \"NAME.\".\n"
        "\n"
        "Exit status: 0 done; 1 the line failed; 2 a data file did not open; 3 the\n"
        "settings or USER\\INITGRID.SPC cannot be read; 4 an argument is too long or\n"
        "an unknown option; 5 no display for the window. The reason of a failure is on\n"
        "stderr.\n");
}

// An argument written as an option ("-x", "--word"); "-" alone and negative
// numbers are none.
bool looks_like_option(const char* a) {
    return a[0] == '-' && a[1] != '\0' && !std::isdigit(static_cast<unsigned char>(a[1])) &&
           a[1] != '.';
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("NIMBOSCAN %s\n", nimbo::version_code().c_str());
        return 0;
    }
    for (int a = 1; a < argc; ++a) {
        if (std::strcmp(argv[a], "--help") == 0 || std::strcmp(argv[a], "-h") == 0) {
            usage(stdout);
            return 0;
        }
    }
    for (int a = 1; a < argc; ++a) {
        if (looks_like_option(argv[a])) {
            std::fprintf(stderr, "nimboscan: unknown option %s\n", argv[a]);
            usage(stderr);
            return 4;
        }
    }
    return nimbo::program_entry(argc, argv);
}
