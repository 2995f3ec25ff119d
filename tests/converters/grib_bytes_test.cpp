// GRIB messages before ecCodes sees them: messages found in a file, a
// message cut into its fields, the declared sizes checked against the
// bytes; and the child process that decoding runs in.
#include <csignal>
#include <cstdlib>
#include <functional>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "grib_octets.h"
#include "grib_test_support.h"
#include "gribframe.h"
#include "gribmake.h"
#include "isolate.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

namespace {

// Removes `n` octets from the end of section 7, fixing both lengths.
void shorten_data(Bytes& m, std::size_t n) {
    // The offset of section 7 stays good through the whole edit, since the octets removed lie
    // behind its header.
    const std::size_t s7 = section_at(m, 7);
    // A section opens with its own length in 4 octets. Both lengths are brought into line with the
    // shorter message, so that the check has only the count of packed values to object to, not a
    // broken frame.
    put_octets(m, s7, 4, octets_at(m, s7, 4) - n);
    // The last 4 octets are the end marker "7777", which has to stay in place, so the cut is made
    // just ahead of it.
    m.erase(m.end() - 4 - static_cast<std::ptrdiff_t>(n), m.end() - 4);
    // Octets 9-16 of section 0 hold the total length. It is written after the erase because it is
    // taken from the new size.
    put_octets(m, 8, 8, m.size());
}

// Builds the message the tests start from, of 16 x 31 = 496 points. With `undefined` set, the
// points north of 40 and east of 10 have no value, which is what brings a bitmap into a simple
// packing.
Bytes message(const std::string& packing, bool undefined = false) {
    LatLonMessage m;
    m.packing = packing;
    m.value = [undefined](double lat, double lon) {
        if (undefined && lat > 40 && lon > 10) return kUndefined;
        return 250 + 0.3 * lat + std::sin(lon * 0.1);
    };
    return make_latlon_message(m);
}

} // namespace

TEST(GribBytes, DeclaredSizesAreCheckedAgainstTheBytes) {
    // Each damage changes one declaration and leaves the rest of the message as made, so the error
    // can be traced to that change. The expected text may be just a part of the message, enough to
    // tell which check spoke.
    const struct {
        const char* what;
        const char* packing;
        bool undefined;
        std::function<void(Bytes&)> damage;
        const char* error; // "" when the message is sound
    } cases[] = {
        {"simple", "grid_simple", false, nullptr, ""},
        {"bitmap", "grid_simple", true, nullptr, ""},
        {"complex", "grid_complex_spatial_differencing", true, nullptr, ""},
        {"JPEG2000", "grid_jpeg", false, nullptr, ""},
        {"PNG", "grid_png", true, nullptr, ""},
        {"a column more", "grid_simple", false,
         [](Bytes& m) { put_octets(m, section_at(m, 3) + 30, 4, 17); },
         "a grid of 17 x 31 declares 496 points"},
        {"a value more", "grid_simple", false,
         [](Bytes& m) { put_octets(m, section_at(m, 5) + 5, 4, 497); },
         "497 values for 496 points without a bitmap"},
        {"data cut short", "grid_simple", false, [](Bytes& m) { shorten_data(m, 2); },
         "496 values of 16 bits need 992 octets, the data section holds 990"},
        {"a point dropped from the bitmap", "grid_simple", true,
         [](Bytes& m) { m[section_at(m, 6) + 6] &= 0x7F; }, "the bitmap marks"},
        {"a longer last group", "grid_complex_spatial_differencing", true,
         [](Bytes& m) {
             // Octets 43-46 of section 5 give the true length of the last group in complex
             // packing. One more there makes the sum of the group lengths exceed the number of
             // packed values by 1.
             const std::size_t s5 = section_at(m, 5);
             put_octets(m, s5 + 42, 4, octets_at(m, s5 + 42, 4) + 1);
         },
         "the group lengths add up to"},
        {"group data cut short", "grid_complex_spatial_differencing", false,
         [](Bytes& m) { shorten_data(m, 40); }, "the groups' values need"},
        {"a wider image", "grid_jpeg", false,
         [](Bytes& m) {
             // The codestream starts after the 5 octets of the section's header. In it come the
             // start marker, the SIZ marker, its length and the capabilities, 2 octets each, so
             // the image width is at 8; here it goes from 16 to 17. In the PNG case below, the
             // height stands 20 octets into the image, after signature, chunk length, chunk type
             // and width.
             const std::size_t xsiz = section_at(m, 7) + 5 + 8;
             put_octets(m, xsiz, 4, octets_at(m, xsiz, 4) + 1);
         },
         "an image of 17 x 31 points for 496 values"},
        {"a taller image", "grid_png", false,
         [](Bytes& m) { put_octets(m, section_at(m, 7) + 5 + 20, 4, 32); },
         "an image of 16 x 32 points for 496 values"},
        // Section 5's scaling: every value infinite, enormous or 0.
        {"a reference value of no number", "grid_simple", false,
         [](Bytes& m) { put_octets(m, section_at(m, 5) + 11, 4, 0x7FC00000); },
         "section 5 gives a reference value that is no finite number"},
        {"a binary scale of 2^200", "grid_complex_spatial_differencing", false,
         [](Bytes& m) { put_octets(m, section_at(m, 5) + 15, 2, 200); },
         "section 5 gives values beyond 1E30 in size (E 200"},
        {"a decimal scale of 10^-100", "grid_jpeg", false,
         [](Bytes& m) {
             // The reference is set to a known 250, so that the result doesn't hang on the packed
             // field: divided by 10^100 it is 2.5E-98, far below what single precision can hold.
             put_octets(m, section_at(m, 5) + 11, 4, 0x437A0000); // 250
             put_octets(m, section_at(m, 5) + 17, 2, 100);
         },
         "section 5 gives a scale that makes the values 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made afresh for every case, since the damage is done in place.
        Bytes m = message(c.packing, c.undefined);
        ASSERT_FALSE(m.empty());
        // A case with nullptr holds an empty std::function, and calling that would throw.
        if (c.damage) c.damage(m);
        const std::string why = declared_size_error(m);
        // A sound message must give no error at all, while a damaged one needs only to contain the
        // expected text.
        if (*c.error) {
            EXPECT_NE(why.find(c.error), std::string::npos) << why;
        } else {
            EXPECT_EQ(why, "");
        }
    }
}

TEST(GribBytes, EveryFieldOfAMessageBecomesAMessage) {
    // Two fields with one bitmap: the second field's bitmap section says
    // "the bitmap before".
    const Bytes first = message("grid_simple", true);
    // The same content as the first, so that both results of the split can be compared octet for
    // octet with messages made on their own.
    const Bytes second = message("grid_simple", true);
    // The end marker of the first message is left off, as more sections follow.
    Bytes both(first.begin(), first.end() - 4);
    // Takes sections 4 and 5 of the second message. Sections 0 to 3 are not repeated, so they hold
    // for both fields.
    both.insert(both.end(), second.begin() + static_cast<std::ptrdiff_t>(section_at(second, 4)),
                second.begin() + static_cast<std::ptrdiff_t>(section_at(second, 6)));
    // A whole section 6 in 6 octets: length 6, section number 6, and the indicator 254 for the
    // bitmap defined before.
    both.insert(both.end(), {0, 0, 0, 6, 6, 254});
    both.insert(both.end(), second.begin() + static_cast<std::ptrdiff_t>(section_at(second, 7)),
                second.end());
    // Has to come after the last insert, when the size is final.
    put_octets(both, 8, 8, both.size());

    const MessageFields split = split_fields(both);
    ASSERT_EQ(split.error, "");
    ASSERT_EQ(split.fields.size(), 2u);
    EXPECT_EQ(split.fields[0], first);
    // Equality here means that the split put back the shared sections and replaced the 254
    // reference with the bitmap itself.
    EXPECT_EQ(split.fields[1], second);
    // A message of one field is decoded as it stands: it is its own split.
    EXPECT_FALSE(one_field(both));
    EXPECT_TRUE(one_field(first));
    ASSERT_EQ(split_fields(first).fields.size(), 1u);
    EXPECT_EQ(split_fields(first).fields[0], first);

    const struct {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* error;
    } broken[] = {
        {"a section longer than the message",
         [](Bytes& m) { put_octets(m, section_at(m, 4), 4, 100000); }, "declares 100000 octets"},
        {"sections out of order", [](Bytes& m) { m[section_at(m, 4) + 4] = 5; },
         "section 5 follows section 3"},
        {"an earlier bitmap that is not there", [](Bytes& m) { m[section_at(m, 6) + 5] = 254; },
         "refers to an earlier bitmap"},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.what);
        // Damage goes to a copy, so `first` stays sound for the next case.
        Bytes m = first;
        b.damage(m);
        const MessageFields s = split_fields(m);
        // A broken message is not passed off as a single field either, and the split returns no
        // fields beside its error, not even those ahead of the fault.
        EXPECT_FALSE(one_field(m));
        EXPECT_TRUE(s.fields.empty());
        EXPECT_NE(s.error.find(b.error), std::string::npos) << s.error;
    }

    // A GRIB1 message is one field.
    codes_handle* h = codes_grib_handle_new_from_samples(nullptr, "GRIB1");
    ASSERT_NE(h, nullptr);
    const void* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(codes_get_message(h, &data, &size), 0);
    // The pointer from codes_get_message refers to the handle's own memory, so the octets are
    // copied before the handle is deleted.
    const Bytes grib1(static_cast<const unsigned char*>(data),
                      static_cast<const unsigned char*>(data) + size);
    codes_handle_delete(h);
    const MessageFields one = split_fields(grib1);
    ASSERT_EQ(one.fields.size(), 1u);
    EXPECT_TRUE(one_field(grib1));
    EXPECT_EQ(declared_size_error(one.fields[0]), "");
}

TEST(GribBytes, MessagesAreFoundBetweenOtherBytesUpToADamagedOne) {
    const Bytes m = message("grid_simple");
    Bytes file = {'h', 'e', 'a', 'd', '\n'};
    file.insert(file.end(), m.begin(), m.end());
    file.insert(file.end(), {'\r', '\n'});
    file.insert(file.end(), m.begin(), m.end());
    // 100 octets take in the whole of section 0, so the reader still learns the declared length
    // and can report it against what is there.
    file.insert(file.end(), m.begin(), m.begin() + 100); // cut short
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fwrite(file.data(), 1, file.size(), f);
    // The stream was just written to, and it must be repositioned before it can be read.
    std::rewind(f);
    GribFileReader reader(f);
    Bytes got;
    std::string why;
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(reader.next(got, why), GribFileReader::Result::Message) << why;
        EXPECT_EQ(got, m);
    }
    EXPECT_EQ(reader.next(got, why), GribFileReader::Result::Broken);
    EXPECT_EQ(why, "declares " + std::to_string(m.size()) + " octets, 100 are present");
    std::fclose(f);
}

TEST(ChildProcess, WhateverTheChildDoesTheCallerGoesOn) {
    const struct {
        const char* what;
        // The work gets the descriptor to write its output to, and what it returns becomes the
        // child's exit status.
        std::function<int(int)> work;
        double seconds;
        bool finished;
        const char* stopped;
    } cases[] = {
        {"finishes", [](int out) { return ::write(out, "done", 4) == 4 ? 0 : 1; }, 30, true, ""},
        {"aborts", [](int) -> int { std::abort(); }, 30, false, "signal 6"},
        {"is killed", [](int) -> int { return raise(SIGKILL); }, 30, false, "signal 9"},
        {"fails", [](int) { return 3; }, 30, false, "exit status 3"},
        {"hangs",
         [](int) -> int {
             // pause returns once a handled signal has come in, hence the loop.
             for (;;)
                 pause();
         },
         0.2, false, "time limit"},
        {"spins",
         [](int) -> int {
             // The empty asm counts as a side effect. Without it the compiler may assume that the
             // loop ends and drop it.
             for (;;)
                 asm volatile("" ::: "memory");
         },
         0.2, false, "time limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ChildOutcome r = run_in_child(c.work, c.seconds);
        EXPECT_EQ(r.finished, c.finished);
        if (c.finished) {
            EXPECT_EQ(std::string(r.output.begin(), r.output.end()), "done");
        } else {
            EXPECT_EQ(r.stopped(), c.stopped);
        }
    }
}

// A converter killed while its child decodes: the child, which holds the
// data folder with it and whose time only the converter keeps, ends too,
// rather than keep the next conversion waiting.
TEST(ChildProcess, EndsWithItsKilledCaller) {
    // The children of the killed caller come to this process, which waits
    // for them.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // The pipe brings the grandchild's process id to this process, which has no other way to learn
    // it.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t caller = fork();
    ASSERT_GE(caller, 0);
    if (caller == 0) {
        close(fds[0]);
        run_in_child(
            [&](int) -> int {
                // Runs in the grandchild. Its limit of 600 s is far beyond the 5 s waited below,
                // so a timeout can't be what ends it.
                const pid_t me = getpid();
                if (::write(fds[1], &me, sizeof me) != sizeof me) return 1;
                for (;;)
                    pause();
            },
            600);
        // Leaves without the exit handlers, which belong to the test process this one was forked
        // from.
        _exit(0);
    }
    // With this copy of the write end closed, the read below gets an end of file rather than
    // hanging if both other processes die early.
    close(fds[1]);
    pid_t child = 0;
    // Blocks until the grandchild has written, so the caller is killed only when its child is
    // surely running.
    ASSERT_EQ(::read(fds[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
    close(fds[0]);
    kill(caller, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(caller, &status, 0), caller);
    pid_t ended = 0;
    // At most 500 waits of 10 ms, 5 s in all. WNOHANG gives 0 while the child still runs.
    for (int k = 0; k < 500 && ended == 0; ++k) {
        ended = waitpid(child, &status, WNOHANG);
        if (ended == 0) usleep(10000);
    }
    // Clears up before the assertion, which leaves the test on failure and would otherwise let the
    // child live on.
    if (ended != child) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    // Undone ahead of the assertion for the same reason: the setting belongs to the process and
    // would carry over to later tests.
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    ASSERT_EQ(ended, child) << "the child outlived its killed caller by 5 s";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST_F(GribConverter, AFileOverItsTimeIsNamedAndLeavesNothing) {
    // The message itself is sound, so the time limit is the only reason to refuse it.
    write_bytes(folder_.path() / "slow.grib2", message("grid_simple"));
    ConvertOptions o;
    o.inputs = {folder_.path() / "slow.grib2"};
    o.output_dir = out();
    o.table = resolve("DATA\\GRIBPARM.DAT");
    o.grid_table = resolve("GRIB\\GRID.DAT");
    // With nothing allowed per file and nothing for its size, any decoding is over its time.
    o.seconds_per_file = 0;
    o.seconds_per_million_octets = 0;
    const ConvertResult r = convert_grib(o, nullptr);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.reason, (folder_.path() / "slow.grib2").string() +
                            ": unreadable GRIB (decoder stopped: time limit)");
    EXPECT_TRUE(r.written.empty());
    EXPECT_TRUE(data_files().empty());
}
