/*
 * Scans the command line twice, for a help request and then for unlisted options, and turns the
 * outcome into an exit status or nothing; argv stays unchanged for the caller.
 */
#include "cli/options.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

namespace nimbo::tools {

bool looks_like_option(std::string_view arg) {
    if (arg.size() < 2 || arg[0] != '-') return false;
    const char c = arg[1];
    // A digit or point after the dash means a number: -5 and -.5 are no options, -x is one.
    return !(std::isdigit(static_cast<unsigned char>(c)) || c == '.');
}

std::optional<int> answer_options(int argc, char** argv, std::string_view name,
                                  std::string_view usage,
                                  std::initializer_list<std::string_view> options) {
    // Help has a full pass of its own, so it wins even behind an unknown option: "--bad -h"
    // returns 0, not 2.
    for (int a = 1; a < argc; ++a) {
        const std::string_view arg = argv[a];
        if (arg == "--help" || arg == "-h") {
            std::fwrite(usage.data(), 1, usage.size(), stdout);
            return 0;
        }
    }
    for (int a = 1; a < argc; ++a) {
        const std::string_view arg = argv[a];
        if (looks_like_option(arg) &&
            std::find(options.begin(), options.end(), arg) == options.end()) {
            std::fprintf(stderr, "%.*s: unknown option %s\n", static_cast<int>(name.size()),
                         name.data(), std::string(arg).c_str());
            std::fwrite(usage.data(), 1, usage.size(), stderr);
            return 2;
        }
    }
    return std::nullopt;
}

} // namespace nimbo::tools
