// A pipe or a folder planted at a name the converter, the program or
// pgdinfo opens (the file to convert, the tables, the settings the
// converter and the program start with, the data files of either
// version, their run folders, inventories and the names they are written
// under first, the grid table the program reads, the program folder's
// lock): every run ends at once, refused with the name and what lies there,
// or whole where the name is one the converter replaces or clears; a pipe
// or folder it refused is left as it was, and nothing is half written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "setup/user_files.h"
#include "support/program_run.h"

namespace fs = std::filesystem;

namespace {

// A run ends within this, or it waits on what was planted.
constexpr unsigned kAtOnce = 60;

enum class Kind { Pipe, Folder };

const char* kind_word(Kind k) {
    return k == Kind::Pipe ? "pipe" : "folder";
}

struct PlantedName {
    const char* program; // run in the program folder
    std::string name;    // what is planted, below the program folder
    Kind kind;
    int exit_status;
    const char* said;   // on stderr; "%" stands for the path of the name
    bool kept = true;   // the planted pipe or folder is there after the run
    bool fresh = false; // the data files of an earlier conversion are gone
};

class PlantedNamesRun : public nimbo::testing::ProgramRunTest {
  protected:
    void SetUp() override {
        ProgramRunTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        if (nimbo::testing::shared_data("grib2").empty()) GTEST_SKIP() << "no shared grib2";
        grib_ = nimbo::testing::shared_data("grib2") / "pygrib" / "regular_latlon_surface.grib2";
        // The earlier run of the version-3 file that the program opens.
        const auto converted =
            nimbo::testing::run_program(tool("NGRB2VLM32"), folder_.path(), {grib_.string()});
        ASSERT_EQ(converted.exit_status, 0) << converted.err;
        fs::copy(folder_.path(), saved_, fs::copy_options::recursive);
    }

    ~PlantedNamesRun() override { fs::remove_all(saved_); }

    // The program folder back as SetUp left it.
    void restore(bool fresh) {
        fs::remove_all(folder_.path());
        fs::copy(saved_, folder_.path(), fs::copy_options::recursive);
        if (!fresh) return;
        fs::remove_all(folder_.path() / "DATA" / "MODEL");
        fs::remove(folder_.path() / "DATA" / "RUN.ECML2008020612");
    }

    std::vector<std::string> args_of(const std::string& program) const {
        const fs::path data = folder_.path() / "DATA";
        if (program == "NGRB2VLM32") return {grib_.string()};
        if (program == "NGRB2VLM32 -o")
            return {"-o", (folder_.path() / "OUT").string(), grib_.string()};
        if (program == "NGRB2VLM32 IN") return {(folder_.path() / "IN.grib2").string()};
        if (program == "NGRB2VLM32 GFS")
            return {
                (nimbo::testing::shared_data("grib2") / "grib-rs" / "gdas.t12z.pgrb2.0p25.f000.12")
                    .string()};
        if (program == "nimboscan") return {"RUN.ECML2008020612", "TEMP 2M"};
        if (program == "nimboscan X") return {"X.GRB", "HGHT 500"};
        if (program == "pgdinfo") return {(data / "RUN.ECML2008020612").string()};
        return {(data / "X.GRB").string()};
    }

    fs::path program_of(const std::string& program) const {
        if (program.starts_with("NGRB2VLM32")) return tool("NGRB2VLM32");
        if (program.starts_with("nimboscan")) return program_;
        return tool("pgdinfo");
    }

    fs::path grib_;
    const fs::path saved_ =
        folder_.path().parent_path() / (folder_.path().filename().string() + "-saved");
};

void plant(const fs::path& at, Kind kind) {
    fs::remove_all(at);
    fs::create_directories(at.parent_path());
    if (kind == Kind::Folder)
        fs::create_directories(at);
    else
        ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0) << at;
}

std::string with_path(std::string said, const fs::path& at) {
    if (const auto p = said.find('%'); p != std::string::npos) said.replace(p, 1, at.string());
    return said;
}

} // namespace

TEST_F(PlantedNamesRun, EveryRunEndsAtOnceRefusedOrWhole) {
    const std::string run_dir = "DATA/MODEL/2008-02-06-12/";
    const std::vector<PlantedName> cases = {
        // The converter's tables and settings: nothing is converted.
        {"NGRB2VLM32", "GRIB/GRID.DAT", Kind::Pipe, 2, "cannot use %: it is a pipe, not a file"},
        {"NGRB2VLM32", "GRIB/GRID.DAT", Kind::Folder, 2,
         "cannot use %: it is a folder, not a file"},
        {"NGRB2VLM32", "DATA/GRIBPARM.DAT", Kind::Pipe, 2,
         "cannot use %: it is a pipe, not a file"},
        {"NGRB2VLM32", "USER/NIMBCFG.DAT", Kind::Pipe, 2,
         "cannot read %: it is a pipe, not a file"},
        {"NGRB2VLM32 -o", "OUT", Kind::Pipe, 2, "cannot use the data folder %"},
        // The file to convert.
        {"NGRB2VLM32 IN", "IN.grib2", Kind::Pipe, 1, "%: a pipe, not a file"},
        {"NGRB2VLM32 IN", "IN.grib2", Kind::Folder, 1, "%: a folder, not a file"},
        // The data files of a first conversion, of either version: the
        // run's fields are not written.
        {"NGRB2VLM32", "DATA/RUN.ECML2008020612", Kind::Pipe, 1,
         "% is a pipe, not a data file: this conversion's fields of the run are not written", true,
         true},
        {"NGRB2VLM32", "DATA/RUN.ECML2008020612", Kind::Folder, 1, "% is a folder, not a data file",
         true, true},
        {"NGRB2VLM32", "DATA/ECML2008020612.GRB", Kind::Pipe, 1, "% is a pipe, not a data file",
         true, true},
        {"NGRB2VLM32 GFS", "DATA/GFSL2023011112.GRB", Kind::Pipe, 1, "% is a pipe, not a data file",
         true, true},
        {"NGRB2VLM32 GFS", "DATA/GFSL2023011112.GRB", Kind::Folder, 1,
         "% is a folder, not a data file", true, true},
        // Adding to the earlier run.
        {"NGRB2VLM32", "DATA/RUN.ECML2008020612", Kind::Pipe, 1, "% is a pipe, not a data file"},
        // The run folder and the files of a version-3 data file: a pipe
        // where a folder is made is refused, one at a name the converter
        // writes under first is cleared, one at a file's own name replaced.
        {"NGRB2VLM32", "DATA/MODEL/2008-02-06-12", Kind::Pipe, 1, "cannot make the run folder %",
         true, true},
        {"NGRB2VLM32", "DATA/.RUN.ECML2008020612.part", Kind::Pipe, 0,
         "cleared what conversions that did not end left in", false, true},
        {"NGRB2VLM32", "DATA/.RUN.ECML2008020612.part", Kind::Folder, 1,
         "cannot create %: Is a directory", true, true},
        {"NGRB2VLM32", run_dir + ".ECML2008020612.INV.part", Kind::Folder, 1,
         "cannot create %: Is a directory", true, true},
        {"NGRB2VLM32", run_dir + "ECML2008020612.INV", Kind::Pipe, 0, "1 data file written", false,
         true},
        {"NGRB2VLM32", run_dir + "ECML2008020612.F0", Kind::Folder, 1, "cannot move", true, true},
        {"NGRB2VLM32", "NGRB2VLM32.LOG", Kind::Pipe, 0, "no log written: % is a pipe, not a file"},
        // The program and pgdinfo: the grid table, a data file, the
        // version-3 file's inventory, the program folder's lock.
        {"nimboscan", "GRIB/GRID.DAT", Kind::Pipe, 2,
         "UNABLE TO READ THE GRID TABLE %: IT IS A PIPE, NOT A FILE"},
        {"nimboscan", "GRIB/GRID.DAT", Kind::Folder, 2,
         "UNABLE TO READ THE GRID TABLE %: IT IS A FOLDER, NOT A FILE"},
        {"pgdinfo", "GRIB/GRID.DAT", Kind::Pipe, 1,
         "UNABLE TO READ THE GRID TABLE %: IT IS A PIPE, NOT A FILE"},
        {"nimboscan X", "DATA/X.GRB", Kind::Pipe, 2, "% is a pipe, not a data file"},
        {"nimboscan X", "DATA/X.GRB", Kind::Folder, 2, "% is a folder, not a data file"},
        {"pgdinfo X", "DATA/X.GRB", Kind::Pipe, 1, "ERROR OPENING FORECAST FILE"},
        {"nimboscan", run_dir + "ECML2008020612.INV", Kind::Pipe, 2,
         "cannot open the data file RUN.ECML2008020612"},
        // The settings and tables the program reads as it starts.
        {"nimboscan", "USER/NIMBCFG.DAT", Kind::Pipe, 3, "cannot read %: it is a pipe, not a file"},
        {"nimboscan", "USER/NIMBCONTFILLDEF.DAT", Kind::Folder, 3,
         "cannot read %: it is a folder, not a file"},
        {"nimboscan", "USER/INITGRID.SPC", Kind::Pipe, 3,
         "cannot read %: it is a pipe, not a file"},
        {"nimboscan", "DATA/ALIAS.DAT", Kind::Pipe, 0, ""},
        {"nimboscan", "NIMBOSCAN.LCK", Kind::Pipe, 6, "% is a pipe, not a file"},
        {"nimboscan", "NIMBOSCAN.LCK", Kind::Folder, 6, "% is a folder, not a file"},
        {"pgdinfo", "NIMBOSCAN.LCK", Kind::Pipe, 3, "% is a pipe, not a file"},
    };
    for (const PlantedName& c : cases) {
        const std::string what =
            std::string(c.program) + " with a " + kind_word(c.kind) + " at " + c.name;
        SCOPED_TRACE(what);
        restore(c.fresh);
        const fs::path at = folder_.path() / c.name;
        plant(at, c.kind);
        const auto r = nimbo::testing::run_program_in_folder_as_left(
            program_of(c.program), folder_.path(), args_of(c.program), kAtOnce);
        ASSERT_NE(r.exit_status, -1) << "it waits";
        EXPECT_EQ(r.exit_status, c.exit_status) << r.err;
        EXPECT_NE(r.err.find(with_path(c.said, at)), std::string::npos) << r.err;
        const bool there = fs::symlink_status(at).type() ==
                           (c.kind == Kind::Pipe ? fs::file_type::fifo : fs::file_type::directory);
        EXPECT_EQ(there, c.kept) << "the planted " << kind_word(c.kind);
        if (c.exit_status != 0 && c.program == std::string("NGRB2VLM32") && c.fresh)
            EXPECT_FALSE(fs::is_regular_file(
                fs::symlink_status(folder_.path() / "DATA" / "RUN.ECML2008020612")));
    }
}
