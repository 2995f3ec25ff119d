// The command reference that the Help menu opens names every word of the
// program's word tables: the derived fields and the flag words.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "command/diagnostic_table.h"
#include "command/flag_words.h"
#include "support/fixtures.h"
#include "support/program_run.h"

namespace {

// The reference's words: runs of capitals and digits.
std::set<std::string> words_of(const std::string& text) {
    std::set<std::string> out;
    std::string w;
    for (char c : text + " ") {
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            w += c;
        } else if (!w.empty()) {
            out.insert(w);
            w.clear();
        }
    }
    return out;
}

using CommandReferenceTest = nimbo::testing::NimboTest;

TEST_F(CommandReferenceTest, NamesEveryWordOfTheProgramsTables) {
    const auto path = std::filesystem::path(NIMBO_TEST_DIR).parent_path() / "resources" / "DOC" /
                      "NIMBOSCAN Users Guide.md";
    const std::set<std::string> known = words_of(nimbo::testing::read_text(path));
    ASSERT_FALSE(known.empty()) << path;
    std::string missing;
    auto check = [&](std::string_view w) {
        if (!known.contains(std::string(w))) missing += std::string(w) + " ";
    };
    // A row matched by a prefix or an infix is still typed as its member
    // words: the key alone is no word.
    for (const nimbo::DiagRow& row : nimbo::diagnostic_table())
        for (const nimbo::DiagMember& m : row.members)
            check(m.word);
    for (std::string_view w : nimbo::flag_table_words())
        check(w);
    // The words a forecaster cannot guess come first.
    for (std::string_view w : {"CINT", "FULG", "DATA", "4PNL", "XSCT", "LIST", "DUMP"})
        check(w);
    EXPECT_EQ(missing, "") << "words without a line in " << path;
}

} // namespace
