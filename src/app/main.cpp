// nimboscan: program entry.
#include <cstdio>
#include <cstring>

#include "shell/entry.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("NIMBOSCAN %s\n", nimbo::version_code().c_str());
        return 0;
    }
    return nimbo::program_entry(argc, argv);
}
