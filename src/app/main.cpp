// nimboscan: program entry.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("NIMBOSCAN %s\n", NIMBO_VERSION);
        return 0;
    }
    std::fprintf(stderr, "nimboscan: the command language is not built yet\n");
    return 0;
}
