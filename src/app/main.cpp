// nimboscan: program entry.
#include <cstdio>
#include <cstring>

#include "shell/entry.h"
#include "shell/startup.h"

namespace {

void usage() {
    std::printf(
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
        "settings or USER\\INITGRID.SPC cannot be read; 4 an argument is too long; 5 no\n"
        "display for the window. The reason of a failure is on stderr.\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("NIMBOSCAN %s\n", nimbo::version_code().c_str());
        return 0;
    }
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage();
        return 0;
    }
    return nimbo::program_entry(argc, argv);
}
