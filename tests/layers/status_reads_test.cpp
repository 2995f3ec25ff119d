// Every status a routine sets is read: no local status variable of the
// program, the tools or the benchmarks is set (through a routine's status
// argument, an assignment or its initial value) and left unread, and every
// status set aside with ignore_status has its reason written beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "layers/source_tree.h"
#include "layers/status_reads.h"

namespace fs = std::filesystem;

namespace {

using nimbo::testing::tree::kRoot;
using nimbo::testing::tree::learn_status_setters;
using nimbo::testing::tree::learn_status_types;
using nimbo::testing::tree::place_of;
using nimbo::testing::tree::scanned_code;
using nimbo::testing::tree::source_files;
using nimbo::testing::tree::StatusKnowledge;
using nimbo::testing::tree::text_of;
using nimbo::testing::tree::unexplained_ignores;
using nimbo::testing::tree::unread_statuses;

// A small program: two families, a routine that sets a status, one that
// reads it, one that hands one back.
const std::string kProgram = R"(
using FetchStatus = nimbo::StatusOf<struct FetchFamily>;
using TimeStatus = StatusOf<struct TimeFamily>;
void fetch(int n, nimbo::FetchStatus& st);
void show(const FetchStatus& st);
void parse(std::string_view text, TimeStatus& status, int& out);
FetchStatus fetched();
struct Holder {
    FetchStatus kept;
};
)";

std::vector<std::string> unread_in(const std::string& body) {
    StatusKnowledge known;
    const std::string program = scanned_code(kProgram);
    learn_status_types(program, known);
    learn_status_setters(program, known);
    return unread_statuses(scanned_code(body), known);
}

TEST(StatusReads, AStatusSetAndNeverReadIsFound) {
    const struct {
        const char* body;
        std::vector<std::string> unread;
    } cases[] = {
        // Set through the routine's status argument, then dropped.
        {"int f() {\n    nimbo::FetchStatus st;\n    fetch(1, st);\n    return 1;\n}", {"2:st"}},
        {"void f() { TimeStatus t; int n; parse(\"x\", t, n); }", {"1:t"}},
        // Assigned, or set by its initial value, and dropped.
        {"void f() {\n    FetchStatus s = fetched();\n}", {"2:s"}},
        {"void f() { FetchStatus s; s = fetched(); }", {"1:s"}},
        {"void f() { const FetchStatus s{fetched()}; }", {"1:s"}},
        {"void f() { FetchStatus s; }", {"1:s (never set)"}},
        // Set again after its last read: the second routine's status is lost.
        {"void f() {\n    FetchStatus st;\n    fetch(1, st);\n    if (st != kNoFailure) return;\n"
         "    fetch(2, st);\n}",
         {"5:st (set last)"}},
        {"void f() { FetchStatus st = fetched(); show(st); st = fetched(); }", {"1:st (set last)"}},
        // Read: compared, handed to a routine that reads it, returned,
        // set aside, read in a nested block or a lambda.
        {"bool f() { FetchStatus st; fetch(1, st); return st == kNoFailure; }", {}},
        {"void f() { FetchStatus st; fetch(1, st); show(st); }", {}},
        {"FetchStatus f() { FetchStatus st; fetch(1, st); return st; }", {}},
        {"void f() { FetchStatus st; fetch(1, st); ignore_status(st); }", {}},
        {"void f() { FetchStatus st; fetch(1, st); if (x) { log(st.number()); } }", {}},
        {"void f() { FetchStatus st; g([&] { fetch(1, st); return st.failed(); }); }", {}},
        // One read in a sibling block is another variable's.
        {"void f() { { FetchStatus st; fetch(1, st); } { FetchStatus st; show(st); } }", {"1:st"}},
        // Another's member of the same name reads nothing of it.
        {"void f() { FetchStatus st; fetch(1, st); show(other.st); }", {"1:st"}},
        // A class's member and a parameter are no local variables.
        {"struct H {\n    FetchStatus kept;\n};\nvoid f(FetchStatus& st) { fetch(1, st); }", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unread_in(c.body), c.unread) << c.body;
}

TEST(StatusReads, AStatusSetAsideWithoutItsReasonIsFound) {
    const struct {
        const char* text;
        std::vector<int> unexplained;
    } cases[] = {
        {"    fetch(1, st);\n    ignore_status(st);\n", {2}},
        {"    ignore_status(fetched()); // \"its effect only\"\n", {}},
        {"    // The set-up hands back no failure.\n    ignore_status(st);\n", {}},
        // The reason a few lines above, in the same paragraph.
        {"    // Reopened: it was shown before.\n    FileStatus b;\n    open(b);\n"
         "    ignore_status(b);\n",
         {}},
        {"    // A note of another paragraph.\n    x = 1;\n\n    ignore_status(st);\n", {4}},
        {"    // A note too far above.\n    a();\n    b();\n    c();\n    d();\n"
         "    ignore_status(st);\n",
         {6}},
        {"    log(\"// no reason\"); ignore_status(st);\n", {1}},
        // One reason above a run of statuses set aside.
        {"    // Each was logged.\n    ignore_status(a);\n    ignore_status(b);\n", {}},
        {"    ignore_status(a);\n    ignore_status(b);\n", {1, 2}},
        {"template <class F> constexpr void ignore_status(StatusOf<F>) {}\n", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unexplained_ignores(c.text), c.unexplained) << c.text;
}

// Every source of src/, the tools and the benchmarks.
TEST(StatusReads, EveryStatusSetIsRead) {
    StatusKnowledge known;
    std::vector<std::pair<std::string, std::string>> codes;
    for (const fs::path& file : source_files()) {
        codes.emplace_back(place_of(file), scanned_code(text_of(file)));
        learn_status_types(codes.back().second, known);
    }
    for (const auto& [place, code] : codes)
        learn_status_setters(code, known);
    ASSERT_GT(known.types.size(), 20u);
    ASSERT_TRUE(known.setters["FieldStatus"].contains("GRDGET"));
    std::vector<std::string> unread, unexplained;
    for (const auto& [place, code] : codes) {
        for (const std::string& at : unread_statuses(code, known))
            unread.push_back(place + ":" + at);
        for (const int n : unexplained_ignores(text_of(kRoot / place)))
            unexplained.push_back(place + ":" + std::to_string(n));
    }
    EXPECT_TRUE(unread.empty()) << "statuses set and never read (read each, or set it aside "
                                   "with ignore_status and the reason): "
                                << ::testing::PrintToString(unread);
    EXPECT_TRUE(unexplained.empty()) << "statuses set aside without the reason beside them: "
                                     << ::testing::PrintToString(unexplained);
}

} // namespace
