#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <utility>

#include "kit/paths.h"
#include "pgdwriter/sample.h"
#include "pgdwriter/writer.h"
#include "support/fixtures.h"
#include "support/program_run.h"

namespace fs = std::filesystem;

namespace {

class PgdInfoTest : public nimbo::testing::NimboTest {};

struct ToolRun {
    int exit = -1;
    std::string out, err;
};

// A developer tool of the build run in the program folder `home`.
ToolRun run_tool(const fs::path& bin, const fs::path& home, const char* tool,
                 const QStringList& args) {
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("NIMBOSCAN_HOME", QString::fromStdString(home.string()));
    // The font library's own leaks are no leaks of ours.
    if (!env.contains("LSAN_OPTIONS"))
        env.insert("LSAN_OPTIONS", "suppressions=" NIMBO_TEST_DIR "/../tools/lsan.supp");
    p.setProcessEnvironment(env);
    p.start(QString::fromStdString((bin / tool).string()), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), p.readAllStandardOutput().toStdString(),
            p.readAllStandardError().toStdString()};
}

} // namespace

// The developer tool opens the sample as the program does and prints a
// field at chosen points.
TEST_F(PgdInfoTest, PrintsAFieldOfTheSample) {
    const char* bin = std::getenv("NIMBO_BIN_DIR");
    if (!bin || !fs::exists(fs::path(bin) / "pgdinfo")) GTEST_SKIP() << "pgdinfo is not built";
    using namespace nimbo::pgdwriter;
    ASSERT_TRUE(write_pgd2(folder_.path() / "DATA" / "SAMPLE.PGD", sample_spec()).ok);
    ASSERT_TRUE(
        add_grid_table_line(nimbo::resolve("GRIB\\GRID.DAT"), kSampleGridNumber, kSampleModel[3]));

    auto run = [&](const QStringList& args) {
        const ToolRun r = run_tool(bin, folder_.path(), "pgdinfo", args);
        EXPECT_EQ(r.exit, 0) << r.err;
        return r.out;
    };
    const QString file = QString::fromStdString((folder_.path() / "DATA" / "SAMPLE.PGD").string());
    const std::string list = run({file});
    EXPECT_NE(list.find("HOURS (5): 0 6 12 18 24"), std::string::npos) << list;
    EXPECT_NE(list.find("TEMP"), std::string::npos) << list;

    const std::string field = run({file, "TEMP", "500", "12", "45,30"});
    EXPECT_NE(field.find("TEMP \" 500\" HOUR 12"), std::string::npos) << field;
    float value = 0;
    ASSERT_EQ(std::sscanf(field.substr(field.find('\n') + 1).c_str(), "%*d %*d %f", &value), 1)
        << field;
    EXPECT_GT(value, 230.0f); // a mid-tropospheric temperature in kelvin
    EXPECT_LT(value, 275.0f);

    // The corners and the centre of a grid the opener thins for the
    // picture: each value is the stored one of the point named.
    const FileSpec spec_fields = sample_spec();
    Formula temp;
    for (const Field& f : spec_fields.fields)
        if (f.param == "TEMP" && f.level == " 500" && f.hour == 12) temp = f.formula;
    ASSERT_TRUE(temp);
    const std::vector<Point> pts = window_points(spec_fields);
    const std::string corners = run({file, "TEMP", "500", "12"});
    std::size_t at = corners.find('\n') + 1, lines = 0;
    for (; at < corners.size(); at = corners.find('\n', at) + 1, ++lines) {
        int i = 0, j = 0;
        float v = 0;
        ASSERT_EQ(std::sscanf(corners.c_str() + at, "%d %d %f", &i, &j, &v), 3) << corners;
        const auto p = std::find_if(pts.begin(), pts.end(),
                                    [&](const Point& q) { return q.i == i && q.j == j; });
        ASSERT_NE(p, pts.end()) << i << " " << j;
        EXPECT_NEAR(v, temp(*p), 0.05) << i << " " << j;
    }
    EXPECT_EQ(lines, 5u) << corners;
}

// The directory dump refuses what is no data file, by its reason, rather
// than building a directory of text.
TEST_F(PgdInfoTest, DirectoryDumpRefusesATextFile) {
    const char* bin = std::getenv("NIMBO_BIN_DIR");
    if (!bin || !fs::exists(fs::path(bin) / "pgdwrite")) GTEST_SKIP() << "pgdwrite is not built";
    for (const std::string& text : {std::string("AREA\r\n"), std::string(600, 'x')}) {
        folder_.write("DATA\\NOTDATA.DSP", text);
        const nimbo::testing::ProgramOutcome r = nimbo::testing::run_program(
            fs::path(bin) / "pgdwrite", folder_.path(),
            {"dir", (folder_.path() / "DATA" / "NOTDATA.DSP").string()});
        EXPECT_EQ(r.exit_status, 1) << r.err;
        EXPECT_NE(r.err.find("is not a processed grid data file"), std::string::npos) << r.err;
    }
}

// "pgdwrite field" writes files the program opens at every size it takes,
// its rows and columns of unequal steps among them.
TEST_F(PgdInfoTest, FieldsWrittenAtEverySizeOpen) {
    const char* bin = std::getenv("NIMBO_BIN_DIR");
    if (!bin || !fs::exists(fs::path(bin) / "pgdwrite") || !fs::exists(fs::path(bin) / "pgdinfo"))
        GTEST_SKIP() << "pgdwrite or pgdinfo is not built";
    const auto run = [&](const char* tool, const QStringList& args) {
        const ToolRun r = run_tool(bin, folder_.path(), tool, args);
        return r.exit == 0 ? std::string() : "exit " + std::to_string(r.exit) + ": " + r.err;
    };
    for (const auto& [nx, ny] : {std::pair{100, 75}, {120, 80}, {160, 90}, {2, 2}, {96, 144}}) {
        SCOPED_TRACE(std::to_string(nx) + " x " + std::to_string(ny));
        const fs::path file = folder_.path() / "DATA" / ("F" + std::to_string(nx) + ".PGD");
        const QString name = QString::fromStdString(file.string());
        EXPECT_EQ(run("pgdwrite", {"field", name, QString::number(nx), QString::number(ny),
                                   QString::fromStdString((folder_.path() / "raw.bin").string())}),
                  "");
        EXPECT_EQ(run("pgdinfo", {name}), "");
    }
}
