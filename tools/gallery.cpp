// Draws the daily charts of the sample, and of a real model run, into one
// folder, one PNG each with the command line written under the picture, so
// that all of them can be looked at in a minute.
//
//   gallery OUTDIR [GRIB]
//
// OUTDIR/home becomes the program folder (the sample data file and the
// default user files are written into it); GRIB (by default the shared GFS
// run beside the checkout, ../shared/data/grib2/pygrib/gfs.grb) is converted
// into it by NGRB2VLM32, and its charts are left out when there is none.
// Every chart is drawn by keep-picture, which runs the program unattended as
// nimboscan does. A chart of several lines runs as a macro of the program
// folder. The exit status is the number of charts that could not be kept.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "kit/paths.h"
#include "pgdwriter/sample.h"
#include "setup/user_files.h"

// After the program headers: Qt's keywords are macros.
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace fs = std::filesystem;
using namespace nimbo;

namespace {

// The data file a chart is drawn from.
enum class Run { kSample, kGfs };

struct Chart {
    const char* name;
    std::vector<const char*> lines; // one line, or a macro's lines
    Run run = Run::kSample;
};

// The charts a forecaster looks at every day, on the sample's hour 12.
const std::vector<Chart>& charts() {
    static const std::vector<Chart> list{
        {"hght500", {"HGHT 500 F012"}},
        {"mslp-thickness", {"PMSL MSL F012 & HGHT LDIF LAYR 1000 500 F012"}},
        {"temp850-fill-barbs", {"UGRD VGRD BARB 850 F012 & TEMP 850 F012 CTFC NULL"}},
        {"isotachs250-streamlines", {"UGRD VGRD STRM 250 F012 & MAGN WIND 250 F012 CTFC NULL"}},
        {"vorticity-advection500", {"ADVT RVRT WIND WIND 500 F012"}},
        {"lifted-index", {"LIFT F012 CTFC NULL"}},
        {"mslp-highs-lows", {"PMSL MSL F012 HILO"}},
        {"station-ids", {"HGHT 500 F012 STID"}},
        {"skewt", {"SKEW LAT40.00N LON100.00W"}},
        {"stuve", {"STUV LAT30.00N LON90.00W"}},
        {"tephigram", {"TEPH LAT40.00N LON100.00W"}},
        {"hodograph", {"HODO LAT40.00N LON100.00W"}},
        {"trajectory", {"TRAJ LAT40.00N LON110.00W"}},
        {"cross-section", {"XSCT  45.00  120.00  35.00   75.00", "THTA"}},
        {"cross-section-values", {"XSCT  45.00  120.00  35.00   75.00", "RELH DATA"}},
        {"time-section", {"TSCT  40.00  100.00", "RELH"}},
        {"time-section-values", {"TSCT  40.00  100.00", "TEMP DATO"}},
        // The shared GFS run (hour 72): the daily charts, then the point and
        // section views.
        {"gfs-hght500-vorticity", {"HGHT 500 & AVOR 500 CTFC NULL"}, Run::kGfs},
        {"gfs-mslp-thickness", {"PMSL MSL & HGHT LDIF LAYR 1000 500"}, Run::kGfs},
        {"gfs-temp850-fill-barbs", {"UGRD VGRD BARB 850 & TEMP 850 CTFC NULL"}, Run::kGfs},
        {"gfs-isotachs250-streamlines",
         {"UGRD VGRD STRM 250 & MAGN WIND 250 CTFC NULL"},
         Run::kGfs},
        {"gfs-cape", {"CAPE SFC CTFC NULL"}, Run::kGfs},
        {"gfs-lifted-index", {"LFT4 SFC CTFC NULL"}, Run::kGfs},
        {"gfs-vertical-motion", {"HGHT 500 & VVEL 500 CTFC NULL"}, Run::kGfs},
        {"gfs-skewt", {"SKEW LAT40.00N LON100.00W"}, Run::kGfs},
        {"gfs-hodograph", {"HODO LAT45.00N LON90.00W"}, Run::kGfs},
        {"gfs-cross-section-values",
         {"XSCT  45.00  120.00  35.00   75.00", "RELH DATA"},
         Run::kGfs},
        {"gfs-four-panels",
         {"4PNL", "WIN1", "HGHT 500", "WIN2", "PMSL MSL", "WIN3", "TEMP 850", "WIN4", "RELH 700"},
         Run::kGfs},
        {"gfs-four-panels-fills",
         {"4PNL", "WIN1", "HGHT 500 & AVOR 500 CTFC NULL", "WIN2", "CAPE SFC CTFC NULL", "WIN3",
          "UGRD VGRD BARB 850 & TEMP 850 CTFC NULL", "WIN4", "RELH 700 CTFC NULL"},
         Run::kGfs},
        {"gfs-four-diagrams",
         {"4PNL", "WIN1", "SKEW LAT40.00N LON100.00W", "WIN2", "HODO LAT29.00N LON93.00W", "WIN3",
          "TEPH LAT40.00N LON100.00W", "WIN4", "STUV LAT30.00N LON90.00W"},
         Run::kGfs},
        {"gfs-streamlines-zoomed",
         {"AREA 40 95 30", "UGRD VGRD STRM 250 & UGRD VGRD BARB 250"},
         Run::kGfs},
    };
    return list;
}

// The program folder: the sample data file, its grid-table line and the
// default user files.
bool prepare(const fs::path& home) {
    fs::remove_all(home);
    set_program_folder(home);
    const pgdwriter::WriteResult r =
        pgdwriter::write_pgd2(resolve("DATA\\SAMPLE.PGD"), pgdwriter::sample_spec());
    if (!r.ok) {
        std::fprintf(stderr, "gallery: %s\n", r.error.c_str());
        return false;
    }
    return pgdwriter::add_grid_table_line(resolve("GRIB\\GRID.DAT"), pgdwriter::kSampleGridNumber,
                                          pgdwriter::kSampleModel[3]) &&
           setup::write_user_files(home, true);
}

// The line the program runs: the chart's only line, or a macro of its lines
// (run without pauses).
std::string program_line(const Chart& c, std::size_t k) {
    if (c.lines.size() == 1) return c.lines[0];
    const std::string macro = "GAL" + std::to_string(k);
    fs::create_directories(resolve("MACROS"));
    std::ofstream out(resolve("MACROS\\" + macro + ".CMD"), std::ios::binary);
    out << "EMAC\r\n";
    for (const char* line : c.lines)
        out << line << "\r\n";
    return macro + ".";
}

// The model run converted into the program folder's data folder by the
// converter beside the gallery: the data file's name, empty when there is
// none.
std::string convert_run(const fs::path& grib, const QProcessEnvironment& env) {
    if (!fs::exists(grib)) {
        std::fprintf(stderr, "gallery: no model run at %s: its charts are left out\n",
                     grib.string().c_str());
        return {};
    }
    QProcess run;
    run.setProcessEnvironment(env);
    run.setStandardOutputFile(QProcess::nullDevice());
    run.start(QCoreApplication::applicationDirPath() + "/NGRB2VLM32",
              {QString::fromStdString(grib.string())});
    if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit) return {};
    // The converter names each file it wrote: "... wrote PATH: ...".
    const std::string said = run.readAllStandardError().toStdString();
    const std::size_t at = said.find(" wrote ");
    if (at == std::string::npos) return {};
    const std::size_t end = said.find(':', at + 7);
    return fs::path(said.substr(at + 7, end - at - 7)).filename().string();
}

std::string caption_of(const Chart& c) {
    std::string text;
    for (const char* line : c.lines)
        text += (text.empty() ? "" : "  |  ") + std::string(line);
    return text;
}

// The caption in rows no wider than `width`, as written: broken after the
// separator between two lines of a macro where one fits, else at the last
// blank that fits; a word wider than a row stands alone in one.
QStringList caption_rows(const QString& caption, const QFontMetrics& metrics, int width) {
    QStringList rows;
    qsizetype start = 0;
    const qsizetype n = caption.size();
    while (start < n) {
        qsizetype end = n;
        if (metrics.horizontalAdvance(caption.mid(start)) > width) {
            qsizetype blank = -1, separator = -1;
            for (qsizetype k = start + 1; k < n; ++k) {
                if (caption[k] != ' ' || caption[k - 1] == ' ') continue;
                if (metrics.horizontalAdvance(caption.mid(start, k - start)) > width) break;
                blank = k;
                if (caption[k - 1] == '|') separator = k;
            }
            end = separator > 0 ? separator : blank;
            if (end < 0) end = caption.indexOf(' ', start + 1);
            if (end < 0) end = n;
        }
        rows << caption.mid(start, end - start);
        start = end;
        while (start < n && caption[start] == ' ')
            ++start;
    }
    return rows;
}

// The picture with a white strip under it that holds the command line,
// in as many rows as it needs.
bool add_caption(const QString& file, const std::string& caption) {
    QImage picture(file);
    if (picture.isNull()) return false;
    QFont font("monospace");
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(16);
    const QFontMetrics metrics(font);
    constexpr int kRow = 22, kMargin = 8;
    const QStringList rows =
        caption_rows(QString::fromStdString(caption), metrics, picture.width() - 2 * kMargin);
    const int strip = kRow * static_cast<int>(rows.size()) + 6;
    QImage out(picture.width(), picture.height() + strip, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, picture);
    p.setFont(font);
    p.setPen(Qt::black);
    for (int k = 0; k < rows.size(); ++k)
        p.drawText(QRect(kMargin, picture.height() + 3 + k * kRow, out.width() - 2 * kMargin, kRow),
                   Qt::AlignVCenter | Qt::AlignLeft, rows[k]);
    p.end();
    return out.save(file, "PNG");
}

} // namespace

constexpr const char* kUsage =
    "usage: gallery OUTDIR [GRIB]\n"
    "Draws the daily charts of the sample and of a model run into OUTDIR, one PNG\n"
    "each with its command line under it. OUTDIR/home becomes the program folder;\n"
    "GRIB (by default ../shared/data/grib2/pygrib/gfs.grb beside the checkout) is\n"
    "converted into it. The exit status is the number of charts not kept.\n";

int main(int argc, char** argv) {
    if (auto stop = nimbo::tools::answer_options(argc, argv, "gallery", kUsage)) return *stop;
    if (argc != 2 && argc != 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const fs::path out = fs::absolute(argv[1]);
    const fs::path home = out / "home";
    fs::create_directories(out);
    if (!prepare(home)) return 1;
    const QString keeper = QString::fromStdString(
        (fs::path(QCoreApplication::applicationDirPath().toStdString()) / "keep-picture").string());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NIMBOSCAN_HOME", QString::fromStdString(home.string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");

    const fs::path grib = argc == 3
                              ? fs::path(argv[2])
                              : fs::path(QCoreApplication::applicationDirPath().toStdString()) /
                                    "../../../shared/data/grib2/pygrib/gfs.grb";
    const std::string gfs = convert_run(grib, env);

    int failed = 0;
    for (std::size_t k = 0; k < charts().size(); ++k) {
        const Chart& c = charts()[k];
        if (c.run == Run::kGfs && gfs.empty()) continue;
        const QString file = c.run == Run::kGfs ? QString::fromStdString(gfs) : "SAMPLE.PGD";
        const QString png = QString::fromStdString((out / (std::string(c.name) + ".png")).string());
        QFile::remove(png);
        QProcess run;
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.setStandardOutputFile(QProcess::nullDevice());
        run.start(keeper, {png, file, QString::fromStdString(program_line(c, k))});
        const bool ran = run.waitForFinished(-1) && run.exitStatus() == QProcess::NormalExit;
        if (!ran || !add_caption(png, caption_of(c))) {
            std::fprintf(stderr, "gallery: %s not kept\n", c.name);
            ++failed;
            continue;
        }
        std::printf("%s\n", png.toStdString().c_str());
    }
    return failed;
}
