// An ecCodes the converter cannot use, first on the library path (a text
// file, a copy of another library, an ecCodes of another version), with a
// run whose messages need it: the conversion ends where the first of them
// comes, said once, naming the library's path and what is wrong, with exit
// status 2 and nothing converted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <eccodes_version.h>

#include "support/program_run.h"

namespace fs = std::filesystem;

namespace {

class EccodesLibrary : public nimbo::testing::ProgramRunTest {
  protected:
    // Runs the converter with `dir` first on the library path.
    nimbo::testing::ProgramOutcome convert_with(const fs::path& dir, const fs::path& grib) {
        const char* was = std::getenv("LD_LIBRARY_PATH");
        const std::optional<std::string> before =
            was ? std::optional<std::string>(was) : std::nullopt;
        setenv("LD_LIBRARY_PATH", (dir.string() + (was ? ":" + std::string(was) : "")).c_str(), 1);
        auto r = nimbo::testing::run_program(tool("NGRB2VLM32"), folder_.path(), {grib.string()});
        if (before)
            setenv("LD_LIBRARY_PATH", before->c_str(), 1);
        else
            unsetenv("LD_LIBRARY_PATH");
        return r;
    }
};

// The first library of the system's that the loader would find by `name`.
fs::path system_library(const std::string& name) {
    for (const char* dir :
         {"/usr/lib/x86_64-linux-gnu", "/lib/x86_64-linux-gnu", "/usr/lib64", "/usr/lib", "/lib"})
        if (fs::exists(fs::path(dir) / name)) return fs::path(dir) / name;
    return {};
}

} // namespace

TEST_F(EccodesLibrary, OneThatCannotBeUsedIsSaidOnceBeforeAnyMessage) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const fs::path gfs = nimbo::testing::shared_data("grib2") / "pygrib" / "gfs.grb";
    const fs::path zlib = system_library("libz.so.1");
    ASSERT_FALSE(zlib.empty());
    struct Case {
        const char* what;
        fs::path from; // copied in as libeccodes.so.0; empty: a text file
        std::string said;
    };
    const std::vector<Case> cases = {
        {"text file", {}, "file too short"},
        {"copy of libz", zlib,
         "has no codes_context_get_default: it is no ecCodes library the converters can use"},
        {"ecCodes of another version",
         fs::path(std::getenv("NIMBO_BIN_DIR")) / "libeccodes_of_another_version.so",
         "is ecCodes 1.99.0, not the " + std::to_string(ECCODES_MAJOR_VERSION) + "." +
             std::to_string(ECCODES_MINOR_VERSION) + " the converters were built against"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = folder_.path() / "LIBS" / c.what;
        fs::create_directories(dir);
        const fs::path library = dir / "libeccodes.so.0";
        if (c.from.empty())
            std::ofstream(library) << "not a library\n";
        else
            fs::copy_file(c.from, library);
        const auto r = convert_with(dir, gfs);
        EXPECT_EQ(r.exit_status, 2) << r.err;
        // One line, and no message blamed.
        EXPECT_EQ(r.err, "NGRB2VLM32: ecCodes cannot be used: " + library.string() +
                             (c.from.empty() ? ": " : " ") + c.said + "\n");
        EXPECT_FALSE(fs::exists(folder_.path() / "DATA" / "RUN.GFSL2011100800"));
    }
}
