// nimboscan: program entry.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "shell/entry.h"
#include "shell/startup.h"

namespace {

// The exit statuses as a paragraph of the usage, from the program's table,
// in lines of at most 79 characters.
std::string exit_status_text() {
    std::string text = "Exit status:";
    const char* sep = " ";
    for (const nimbo::ExitMeaning& e : nimbo::kExitMeanings) {
        text += sep + std::to_string(e.code) + " " + e.meaning;
        sep = "; ";
    }
    text += ". The reason of a failure is on stderr.";
    std::string out, line;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find(' ', from);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(from, end - from);
        if (!line.empty() && line.size() + 1 + word.size() > 79) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        from = end + 1;
    }
    return out + line + "\n";
}

void usage(std::FILE* out) {
    std::fprintf(
        out,
        "usage: nimboscan [--trace]                 open the main window\n"
        "       nimboscan [--trace] FILE... \"LINE\"  open the files, run the line, stop\n"
        "       nimboscan --version | --help\n"
        "\n"
        "--trace switches the trace on: every routine writes its start and end lines to\n"
        "the run log NIMBOSCAN.LOG of the program folder.\n"
        "\n"
        "The program folder is $NIMBOSCAN_HOME, else ~/.nimboscan; `userfiles` writes its\n"
        "default settings. A FILE is a data file of the data folder (line 5 of\n"
        "USER\\NIMBCFG.DAT, DATA\\ by default), named as the converter named it, for\n"
        "example GFSL2026030100.GRB. LINE is one command line: \"HGHT\", \"DUMP TEMP 850\",\n"
        "\"SKEW STID KOUN\", or a macro of MACROS\\ as \"NAME.\".\n"
        "\n%s",
        exit_status_text().c_str());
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
        if (looks_like_option(argv[a]) && argv[a] != nimbo::kTraceOption) {
            std::fprintf(stderr, "nimboscan: unknown option %s\n", argv[a]);
            usage(stderr);
            return nimbo::kExitBadArguments;
        }
    }
    const int exit_code = nimbo::program_entry(argc, argv);
    // An unattended run has written and closed everything it makes: the
    // process ends without taking its heap and libraries apart.
    if (argc > 1) nimbo::end_process(exit_code);
    return exit_code;
}
