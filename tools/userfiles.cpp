// Writes the default user files (settings, contour fills, initial request)
// into the program folder, so that the program can start there; files that
// are already there are left alone.
//
//   userfiles            the program folder ($NIMBOSCAN_HOME)
//   userfiles DIR        another folder
#include <cstdio>

#include "kit/paths.h"
#include "setup/user_files.h"

int main(int argc, char** argv) {
    const std::filesystem::path dir =
        argc > 1 ? std::filesystem::path(argv[1]) : nimbo::program_folder();
    if (!nimbo::setup::write_user_files(dir, true)) {
        std::fprintf(stderr, "userfiles: cannot write the user files under %s\n",
                     dir.string().c_str());
        return 1;
    }
    return 0;
}
