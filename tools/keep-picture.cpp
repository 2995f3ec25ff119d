// Runs the program unattended, as nimboscan does with the same arguments,
// and keeps the picture the command line left (the kept DA.BMP, which the
// shutdown forgets) as an image file; the format comes from its extension.
//
//   keep-picture OUT.PNG FILE... LINE
//
// The exit status is the program's; a picture that cannot be kept adds a
// line on stderr and exit status 4.
#include <cstdio>
#include <filesystem>
#include <string>

#include "kit/image.h"
#include "kit/paths.h"
#include "shell/entry.h"

// After the program headers: Qt's keywords are macros.
#include <QImage>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: keep-picture OUT.PNG FILE... LINE\n");
        return 1;
    }
    const std::string out = std::filesystem::absolute(argv[1]).string();
    bool kept = false;
    // The program sees its own name and the arguments after OUT.
    argv[1] = argv[0];
    const int code = nimbo::program_entry(argc - 1, argv + 1, [&] {
        const QImage picture = nimbo::read_image_file(nimbo::resolve("DA.BMP").string());
        kept = !picture.isNull() &&
               picture.save(QString::fromStdString(out), nimbo::image_format_for(out));
    });
    if (!kept) {
        std::fprintf(stderr, "keep-picture: no picture kept as %s\n", out.c_str());
        return code == 0 ? 4 : code;
    }
    return code;
}
