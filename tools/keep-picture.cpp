// Runs the program unattended, as nimboscan does with the same arguments,
// and keeps the picture the command line left (the kept DA.BMP, which the
// shutdown forgets; in the four-panel layout DA1.BMP to DA4.BMP, side by
// side as the panels stand) as an image file; the format comes from its
// extension.
//
//   keep-picture OUT.PNG FILE... LINE
//
// The exit status is the program's. A failed run keeps no picture (the
// reason is on stderr, as nimboscan writes it); a picture that cannot be
// kept after a run that went well adds a line on stderr and exit status 4.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/options.h"
#include "kit/image.h"
#include "kit/paths.h"
#include "shell/entry.h"
#include "shell/records.h"

// After the program headers: Qt's keywords are macros.
#include <QImage>
#include <QPainter>

namespace {

QImage kept_file(const std::string& name) {
    return nimbo::read_image_file(nimbo::resolve(name).string());
}

// The picture of the layout: DA.BMP, or the four panels two by two
// (panel 1 top left, 2 top right, 3 bottom left, 4 bottom right).
QImage kept_picture() {
    if (nimbo::PNLBLK.panels != 4) return kept_file("DA.BMP");
    QImage panels[4];
    int w = 0, h = 0;
    for (int k = 0; k < 4; ++k) {
        panels[k] = kept_file("DA" + std::to_string(k + 1) + ".BMP");
        if (panels[k].isNull()) return {};
        w = std::max(w, panels[k].width());
        h = std::max(h, panels[k].height());
    }
    QImage out(2 * w, 2 * h, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    for (int k = 0; k < 4; ++k)
        p.drawImage((k % 2) * w, (k / 2) * h, panels[k]);
    return out;
}

} // namespace

constexpr const char* kUsage =
    "usage: keep-picture OUT.PNG FILE... LINE\n"
    "Runs the program unattended as `nimboscan FILE... LINE` does and keeps the\n"
    "picture the line left as OUT.PNG (the format from its extension; the four\n"
    "panels side by side). The exit status is the program's; a failed run keeps\n"
    "no picture and says why on stderr.\n";

int main(int argc, char** argv) {
    if (auto stop = nimbo::tools::answer_options(argc, argv, "keep-picture", kUsage)) return *stop;
    if (argc < 4) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    const std::string out = std::filesystem::absolute(argv[1]).string();
    bool kept = false;
    // The program sees its own name and the arguments after OUT.
    argv[1] = argv[0];
    const int status = nimbo::program_entry(argc - 1, argv + 1, [&](int run_status) {
        if (run_status != 0) return; // what a failed line left is no picture
        const QImage picture = kept_picture();
        kept = !picture.isNull() &&
               picture.save(QString::fromStdString(out), nimbo::image_format_for(out));
    });
    if (status != 0) {
        std::fprintf(stderr, "keep-picture: the run failed: no picture written to %s\n",
                     out.c_str());
        return status;
    }
    if (!kept) {
        std::fprintf(stderr, "keep-picture: no picture kept as %s\n", out.c_str());
        return 4;
    }
    return status;
}
