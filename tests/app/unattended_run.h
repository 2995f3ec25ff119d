// The unattended runs of the program's tests of failures and words: each
// case's runs are sessions of one process, which must end well, in the
// program folder of the case, with the data files the cases write.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pgdwriter/sample.h"
#include "support/fixtures.h"
#include "support/nam_columns.h"
#include "support/program_run.h"

namespace nimbo::testing {

class UnattendedRunTest : public nimbo::testing::ProgramRunTest {
  protected:
    // The runs of a case: sessions of one process, which must end well.
    void TearDown() override {
        if (sessions_) {
            EXPECT_EQ(sessions_->finish(), 0) << "a session left a leak";
        }
        ProgramRunTest::TearDown();
    }
    nimbo::testing::ProgramOutcome run(const std::vector<std::string>& args) {
        if (!sessions_) sessions_ = std::make_unique<nimbo::testing::ProgramSessions>(program_);
        return sessions_->run(folder_.path(), args);
    }
    std::unique_ptr<nimbo::testing::ProgramSessions> sessions_;

    // DATA\<name>: the file `spec` gives, packed the first time the
    // process asks for it by `key` and its bytes written again after that
    // (several cases run on the same files).
    void write_kept(const std::string& name, const std::string& key,
                    const std::function<nimbo::pgdwriter::FileSpec()>& spec) {
        static std::map<std::string, std::string> packed;
        const std::filesystem::path file = folder_.path() / "DATA" / name;
        const auto kept = packed.find(key);
        if (kept == packed.end()) {
            ASSERT_TRUE(nimbo::pgdwriter::write_pgd2(file, spec()).ok);
            packed[key] = nimbo::testing::read_text(file);
            return;
        }
        std::ofstream(file, std::ios::binary | std::ios::trunc) << kept->second;
    }
    // DATA\H24.PGD: the sample's hour 24 alone (with the map fields the
    // opener reads at hour 0).
    void write_hour24_file() {
        write_kept("H24.PGD", "hour 24", [] {
            namespace pw = nimbo::pgdwriter;
            pw::FileSpec spec = pw::sample_spec();
            std::erase_if(spec.fields, [](const pw::Field& f) {
                return f.hour != 24 && f.param != "DMAP" && f.param != "FFFF";
            });
            return spec;
        });
    }
    // DATA\<name>: the NAM-like columns at hours 0 and 12, LFT4 stored at
    // `lft4_level`.
    void write_nam_run(const std::string& name, const std::string& lft4_level) {
        write_kept(name, "NAM " + lft4_level, [&] {
            return nimbo::testing::nam_spec({0, 12}, lft4_level);
        });
    }
    // DATA\<name>: the sample as `edit` leaves it.
    void write_sample_as(const std::string& name,
                         const std::function<void(nimbo::pgdwriter::FileSpec&)>& edit) {
        nimbo::pgdwriter::FileSpec spec = nimbo::pgdwriter::sample_spec();
        edit(spec);
        ASSERT_TRUE(nimbo::pgdwriter::write_pgd2(folder_.path() / "DATA" / name, spec).ok);
    }
    void write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((folder_.path() / name).parent_path());
        std::ofstream(folder_.path() / name, std::ios::binary | std::ios::trunc) << text;
    }
};

} // namespace nimbo::testing
