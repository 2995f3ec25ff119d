// Writes the default user files (settings, contour fills, initial request)
// into the program folder, so that the program can start there; files that
// are already there are left alone.
//
//   userfiles            the program folder ($NIMBOSCAN_HOME)
//   userfiles DIR        another folder
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "cli/options.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "setup/user_files.h"
#include "shell/settings.h"

namespace {

// The files of the folder's USER\.
std::set<std::string> user_files(const std::filesystem::path& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir / "USER", ec))
        if (e.is_regular_file()) names.insert(e.path().filename().string());
    return names;
}

// The data folder of the settings (line 5).
std::filesystem::path data_folder(const std::filesystem::path& dir) {
    nimbo::FileReader in(dir / "USER" / "NIMBCFG.DAT");
    std::string line;
    for (int k = 0; k < 5 && std::getline(in, line); ++k) {
    }
    const std::string word = nimbo::settings_word(line);
    return nimbo::resolve_under(dir, word.empty() ? "DATA\\" : word);
}

} // namespace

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
    const std::set<std::string> before = user_files(dir);
    if (!nimbo::setup::write_user_files(dir, true)) {
        std::fprintf(stderr, "userfiles: cannot write the user files under %s\n",
                     dir.string().c_str());
        return 1;
    }
    // What was made and where, so that the next step is plain.
    std::string made;
    for (const std::string& f : user_files(dir))
        if (!before.contains(f)) made += " USER\\" + f;
    std::printf("userfiles: program folder %s\n", dir.string().c_str());
    if (made.empty())
        std::printf("userfiles: the user files were there already; none was changed\n");
    else
        std::printf("userfiles: wrote%s (files already there are kept)\n", made.c_str());
    std::printf("userfiles: the converters write data files into %s, where nimboscan opens them\n",
                data_folder(dir).string().c_str());
    return 0;
}
