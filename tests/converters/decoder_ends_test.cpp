// A message whose decoding ends the decoding child (ecCodes ends some
// damaged messages with a signal or an assertion) costs only itself: it is
// named by its number and offset, and the messages before and after it are
// decoded by children of their own. The end is planted where the decoder
// hands the message to its decoding, of each kind a child can end with;
// an end between messages, or a child that overruns its time, still costs
// the file.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "grib_set_support.h"
#include "grib_test_support.h"
#include "gribdecode.h"
#include "isolate.h"
#include "kit/paths.h"
#include "pieces.h"
#include "spool.h"

// Its own namespace: compiled together with other test files.
namespace decoder_ends_test {

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

namespace {

constexpr long kLevels[] = {1000, 850, 700, 500, 300};

// Five messages of temperature, one a level, and where each starts.
fs::path five_levels(const fs::path& dir, std::vector<int64_t>& offsets) {
    std::vector<unsigned char> all;
    for (const long hpa : kLevels) {
        offsets.push_back(static_cast<int64_t>(all.size()));
        const auto m =
            sample_message("regular_ll_pl_grib2", {{"scaledValueOfFirstFixedSurface", hpa * 100}},
                           [hpa](double lat, double) { return 200 + 0.1 * hpa - lat; });
        all.insert(all.end(), m.begin(), m.end());
    }
    const fs::path file = dir / "five.grib2";
    write_bytes(file, all);
    return file;
}

// As ecCodes ends: the signal's own end (not a sanitizer's report of it).
void segfault() {
    std::signal(SIGSEGV, SIG_DFL);
    std::raise(SIGSEGV);
}
void assertion() {
    std::abort();
}
void exits() {
    _exit(3);
}
void spins() {
    volatile long k = 0;
    for (;;) {
        const long next = k + 1;
        k = next;
    }
}

class DecoderEnds : public GribConverter {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(table_.load(resolve("DATA\\GRIBPARM.DAT"), error)) << error;
        file_ = five_levels(folder_.path(), offsets_);
    }

    // The file decoded in pieces, each by the decoder in a child that ends
    // as `end` does where it comes to a message of `at` (0: after message
    // `after`, between two messages).
    bool decode(const std::set<long>& at, void (*end)(), std::vector<FileScan>& parts,
                std::string& stopped, long after = -1, double seconds = 60) {
        const ChildScan scan = [&](const ScanRequest& request, FileScan& s, std::string& why,
                                   ChildOutcome& child) {
            child = run_in_child(
                [&](int out) {
                    ScanRequest planted = request;
                    long last = 0;
                    planted.at_message = [&](long number, int64_t offset) {
                        request.at_message(number, offset);
                        if (at.count(number) || (number == 0 && last == after)) end();
                        last = number;
                    };
                    const FileScan found = scan_file(
                        file_, table_, Converter::Grib, "",
                        [](std::span<const std::byte>) { return int64_t{0}; }, planted);
                    const std::vector<unsigned char> record = encode_scan(found);
                    return write_all(out, record.data(), record.size()) ? 0 : 1;
                },
                seconds);
            if (child.finished && decode_scan(child.output, s)) return true;
            why = child.stopped();
            return false;
        };
        return decode_in_pieces(file_.string(), true, scan, parts, stopped);
    }

    GribTable table_;
    fs::path file_;
    std::vector<int64_t> offsets_;
};

// Each kind of end, at one message and at two: those messages alone are
// named, by number and offset, as failures; every other one is decoded,
// and the parts come in the file's order.
TEST_F(DecoderEnds, AMessageThatEndsTheChildCostsOnlyItself) {
    const struct {
        const char* kind;
        void (*end)();
    } kinds[] = {{"a signal", segfault}, {"an assertion", assertion}, {"an exit", exits}};
    for (const auto& k : kinds)
        for (const std::set<long>& at : {std::set<long>{2}, std::set<long>{2, 5}}) {
            SCOPED_TRACE(std::string(k.kind) + " at " + std::to_string(at.size()) + " messages");
            std::vector<FileScan> parts;
            std::string stopped;
            ASSERT_TRUE(decode(at, k.end, parts, stopped));
            long messages = 0, skipped = 0, failures = 0;
            std::vector<long> decoded;
            for (const FileScan& s : parts) {
                messages += s.messages;
                skipped += s.skipped;
                for (const ScannedField& f : s.found)
                    decoded.push_back(f.message);
                for (const ScanNote& n : s.notes) {
                    if (n.kind != NoteKind::Failure) continue;
                    ++failures;
                    const long m = *std::next(at.begin(), failures - 1);
                    EXPECT_NE(n.text.find("five.grib2: message " + std::to_string(m) +
                                          " at offset " + std::to_string(offsets_[m - 1]) +
                                          " skipped: its decoding ended the decoder ("),
                              std::string::npos)
                        << n.text;
                }
            }
            EXPECT_EQ(messages, 5);
            EXPECT_EQ(skipped, static_cast<long>(at.size()));
            EXPECT_EQ(failures, static_cast<long>(at.size()));
            std::vector<long> expected;
            for (long m = 1; m <= 5; ++m)
                if (!at.count(m)) expected.push_back(m);
            EXPECT_EQ(decoded, expected);
        }
}

// A child that ends between two messages, or overruns its time, leaves no
// message to blame: the file is not decoded.
TEST_F(DecoderEnds, AnEndOutsideAMessageCostsTheFile) {
    std::vector<FileScan> parts;
    std::string stopped;
    EXPECT_FALSE(decode({}, exits, parts, stopped, 2));
    EXPECT_EQ(stopped, "exit status 3");
    EXPECT_FALSE(decode({3}, spins, parts, stopped, -1, 0.5));
    EXPECT_EQ(stopped, "time limit");
}

// Values that the spool cannot take (the disk of the data files full)
// cost their fields, not the file: the first lost field is named as a
// failure with the system's reason, the others in the log and counted, and
// the fields before it are kept; packed or as values alike.
TEST_F(DecoderEnds, ValuesTheSpoolCannotTakeCostTheirFieldsWithTheReason) {
    for (const bool pack : {true, false}) {
        SCOPED_TRACE(pack ? "packed" : "values");
        int stores = 0;
        const FileScan s = scan_file(
            file_, table_, Converter::Grib, "",
            [&](std::span<const std::byte>) {
                if (++stores < 3) return int64_t{0};
                errno = ENOSPC;
                return int64_t{-1};
            },
            ScanRequest{.pack = pack});
        ASSERT_FALSE(s.found.empty());
        const long lost = s.found.back().message + 1;
        for (std::size_t k = 0; k < s.found.size(); ++k)
            EXPECT_EQ(s.found[k].message, static_cast<long>(k) + 1);
        EXPECT_EQ(s.messages, 5);
        EXPECT_EQ(s.converted, lost - 1);
        EXPECT_EQ(s.skipped, 6 - lost);
        std::vector<std::string> failures, logged, said;
        for (const ScanNote& n : s.notes)
            (n.kind == NoteKind::Failure ? failures
             : n.kind == NoteKind::Log   ? logged
                                         : said)
                .push_back(n.text);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find("five.grib2: message " + std::to_string(lost)),
                  std::string::npos)
            << failures[0];
        EXPECT_NE(failures[0].find("its values cannot be kept for the data file (" +
                                   std::string(std::strerror(ENOSPC)) + ")"),
                  std::string::npos)
            << failures[0];
        EXPECT_EQ(logged.size(), static_cast<std::size_t>(5 - lost));
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find(std::to_string(6 - lost) + " fields skipped in all"),
                  std::string::npos)
            << said[0];
    }
}

} // namespace

} // namespace decoder_ends_test
