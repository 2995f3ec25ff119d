// Writes the default user files (settings, contour fills, initial request)
// into the program folder, so that the program can start there; files that
// are already there are left alone.
//
//   userfiles            the program folder ($NIMBOSCAN_HOME)
//   userfiles DIR        another folder
#include <cstdio>

#include "cli/options.h"
#include "kit/paths.h"
#include "setup/user_files.h"

int main(int argc, char** argv) {
    if (auto stop = nimbo::tools::answer_options(
            argc, argv, "userfiles",
            "usage: userfiles [DIR]\n"
            "Writes the default user files (settings, contour fills, the initial request)\n"
            "and the folders the settings name into the program folder ($NIMBOSCAN_HOME),\n"
            "or into DIR; files already there are left alone.\n"))
        return *stop;
    if (argc > 2) {
        std::fputs("usage: userfiles [DIR]\n", stderr);
        return 2;
    }
    const std::filesystem::path dir =
        argc > 1 ? std::filesystem::path(argv[1]) : nimbo::program_folder();
    if (!nimbo::setup::write_user_files(dir, true)) {
        std::fprintf(stderr, "userfiles: cannot write the user files under %s\n",
                     dir.string().c_str());
        return 1;
    }
    return 0;
}
