// Test helper: exits with the code given as its first argument (0 without
// one), so that program runs can be tried without a shell.
#include <cstdlib>

#include "cli/options.h"

int main(int argc, char** argv) {
    if (auto stop = nimbo::tools::answer_options(
            argc, argv, "exit-code",
            "usage: exit-code [CODE]\nExits with status CODE (0 without one).\n"))
        return *stop;
    return argc > 1 ? std::atoi(argv[1]) : 0;
}
