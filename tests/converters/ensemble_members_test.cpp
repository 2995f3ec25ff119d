// The members of an ensemble, in one GRIB file or several: each member's
// fields go into a data file of their own ("_M03"), which the ensemble
// words (EAVG, EVAR, ESTD) read when all are open, and the converter says
// how many members it wrote and where. Another centre's members in ECMWF's
// archive, numbered but not counted, are members as soon as two numbers
// of one run come.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "grib_set_support.h"
#include "grib_test_support.h"
#include "kit/runlog.h"
#include "setup/user_files.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

namespace {

// One producer's way of marking a member: the sample and the keys of
// member `m` of `count` (500 hPa heights on the sample's grid of 16 x 31
// points from 60N 0E, 2 degrees apart).
struct MemberKind {
    const char* name;
    const char* sample;
    std::vector<Key> (*keys)(long m, long count);
    int count;
};

std::vector<Key> grib2_member(long m, long count) {
    return {{"parameterCategory", 3L},
            {"parameterNumber", 5L},
            {"scaledValueOfFirstFixedSurface", 50000L},
            {"productDefinitionTemplateNumber", 1L},
            {"typeOfEnsembleForecast", m == 0 ? 1L : 3L},
            {"perturbationNumber", m},
            {"numberOfForecastsInEnsemble", count}};
}

// ECMWF's members in the local section of GRIB1: its ensemble's control
// ("cf") and perturbed ("pf") forecasts (definition 1), and the monthly
// forecast means of its seasonal members (definition 16).
std::vector<Key> ecmwf_local(long definition, long m, long count) {
    return {{"table2Version", 3L},
            {"indicatorOfParameter", 7L},
            {"level", 500L},
            {"localDefinitionNumber", definition},
            definition == 1 ? Key{"marsType", std::string(m == 0 ? "cf" : "pf")}
                            : Key{"forecastMonth", 1L},
            {"perturbationNumber", m},
            {"numberOfForecastsInEnsemble", count}};
}
std::vector<Key> ecmwf_member(long m, long count) {
    return ecmwf_local(1, m, count);
}
std::vector<Key> monthly_member(long m, long count) {
    return ecmwf_local(16, m, count);
}
// The UK Met Office's monthly forecast in ECMWF's archive: centre 74 in
// ECMWF's local section of seasonal forecasts, which numbers each member
// and here counts none.
std::vector<Key> other_centre_member(long m, long) {
    std::vector<Key> keys = {{"subCentre", 98L}, {"centre", 74L}};
    for (const Key& k : ecmwf_local(16, m, 0))
        keys.push_back(k);
    return keys;
}

const std::vector<MemberKind>& member_kinds() {
    static const std::vector<MemberKind> kinds = {
        {"Grib2IndividualMembers", "regular_ll_pl_grib2", grib2_member, 10},
        {"EcmwfEnsemble", "regular_ll_pl_grib1", ecmwf_member, 10},
        {"EcmwfMonthlyMembers", "regular_ll_pl_grib1", monthly_member, 5},
        {"OtherCentreNumberedNotCounted", "regular_ll_pl_grib1", other_centre_member, 7},
    };
    return kinds;
}

// Member m's heights: one pattern, each member shifted and tilted its own
// way.
double height(long m, double lat, double lon) {
    return 5600 - 8 * (lat - 30) + 40 * std::sin((lon + 7 * m) * 0.1) + 6.5 * m * std::cos(lat);
}

// All members in one file, in the producer's order.
fs::path write_members(const fs::path& dir, const MemberKind& kind) {
    std::vector<unsigned char> all;
    for (long m = 0; m < kind.count; ++m) {
        const std::vector<unsigned char> one =
            sample_message(kind.sample, kind.keys(m, kind.count),
                           [m](double lat, double lon) { return height(m, lat, lon); });
        EXPECT_FALSE(one.empty()) << kind.name << " member " << m;
        all.insert(all.end(), one.begin(), one.end());
    }
    const fs::path file = dir / (std::string(kind.name) + ".grib");
    write_bytes(file, all);
    return file;
}

class EnsembleMembers : public GribConverter, public ::testing::WithParamInterface<MemberKind> {};
class EnsembleMean : public GribConverter {};

} // namespace

// Every member is written, each into its own data file holding ecCodes'
// values of that member, and the run says how many and where; none is
// dropped as a repeat of another.
TEST_P(EnsembleMembers, EachMemberHasADataFileOfItsOwn) {
    const MemberKind& kind = GetParam();
    const fs::path in = write_members(folder_.path(), kind);
    runlog::clear_captured();
    const ConvertResult r = convert({in});
    ASSERT_EQ(r.exit_code, 0) << r.reason;
    ASSERT_EQ(r.written.size(), static_cast<std::size_t>(kind.count));
    EXPECT_FALSE(runlog::captured_contains("repeating a field kept before"));
    const std::string count = std::to_string(kind.count);
    EXPECT_TRUE(runlog::captured_contains(count + " of " + count + " ensemble members"));
    EXPECT_TRUE(runlog::captured_contains("one data file each, into " + out().string()));
    for (long m = 0; m < kind.count; ++m) {
        SCOPED_TRACE(::testing::Message() << "member " << m);
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_M%02ld", m);
        const fs::path file = r.written[static_cast<std::size_t>(m)];
        const std::string name = file.filename().string();
        EXPECT_EQ(name.substr(name.size() - std::strlen(suffix) -
                              (r.versions[static_cast<std::size_t>(m)] == 2 ? 4 : 0),
                              std::strlen(suffix)),
                  suffix)
            << name;
        // The member's heights through the program's reader.
        nimbo::testing::reset_records();
        fs::remove(folder_.path() / "GRIDRCTY.DAT");
        fs::remove(folder_.path() / "GRIDGDS.DAT");
        int32_t nx = 0, ny = 0;
        ASSERT_LE(open(file, nx, ny), 0) << OPNSTA.message.trimmed();
        const std::vector<float> v = read("HGHT", " 500", 0, nx, ny);
        const Message e = eccodes_message(in, static_cast<int>(m + 1));
        ASSERT_TRUE(e.ok);
        ASSERT_EQ(v.size(), e.value.size());
        // 16 bits over some 600 m: steps of about a hundredth of a metre.
        for (long j = 0; j < e.nj; ++j)
            for (long i = 0; i < e.ni; ++i)
                ASSERT_NEAR(v[static_cast<std::size_t>(j * e.ni + i)], e.value[e.at(i, j)], 0.01)
                    << i << "," << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnsembleMembers, ::testing::ValuesIn(member_kinds()),
                         [](const auto& info) { return std::string(info.param.name); });

// The user's line for the other centre's 2 m temperature, its members a
// file each in the reverse of their order: every member has its file, with
// its own values; a run whose every forecast bears one number (ECMWF's
// own, number 0) stays one data file without a member's name.
TEST_F(EnsembleMean, OtherCentresMembersInFilesOfTheirOwnHaveDataFilesOfTheirOwn) {
    add_table_line("FIELD 1 74:128.167 1 * TEMP \"  2M\"");
    const auto surface = [](long m, long centre) {
        std::vector<Key> keys = centre == 74 ? other_centre_member(m, 0) : monthly_member(m, 0);
        for (const Key& k : std::vector<Key>{{"table2Version", 128L},
                                             {"indicatorOfParameter", 167L},
                                             {"indicatorOfTypeOfLevel", 1L},
                                             {"level", 0L}})
            keys.push_back(k);
        return keys;
    };
    std::vector<fs::path> files;
    for (long m = 6; m >= 0; --m) {
        files.push_back(folder_.path() / ("member" + std::to_string(m) + ".grib1"));
        write_bytes(files.back(), sample_message("regular_ll_sfc_grib1", surface(m, 74),
                                                 [m](double lat, double lon) {
                                                     return 250 + 3.0 * m + lat - lon;
                                                 }));
    }
    runlog::clear_captured();
    ConvertResult r = convert(files);
    ASSERT_EQ(r.exit_code, 0) << r.reason;
    EXPECT_FALSE(runlog::captured_contains("repeating a field kept before"));
    EXPECT_TRUE(runlog::captured_contains("7 of 7 ensemble members"));
    ASSERT_EQ(r.written.size(), 7u);
    for (const fs::path& written : r.written) {
        const std::string name = written.filename().string();
        SCOPED_TRACE(name);
        const std::size_t at = name.find("_M0");
        ASSERT_NE(at, std::string::npos);
        const long m = name[at + 3] - '0';
        nimbo::testing::reset_records();
        fs::remove(folder_.path() / "GRIDRCTY.DAT");
        fs::remove(folder_.path() / "GRIDGDS.DAT");
        int32_t nx = 0, ny = 0;
        ASSERT_LE(open(written, nx, ny), 0) << OPNSTA.message.trimmed();
        const std::vector<float> v = read("TEMP", "  2M", 0, nx, ny);
        const Message e = eccodes_message(files[static_cast<std::size_t>(6 - m)], 1);
        ASSERT_TRUE(e.ok);
        ASSERT_EQ(v.size(), e.value.size());
        EXPECT_NEAR(v[0], e.value[e.at(0, 0)], 0.01);
        EXPECT_NEAR(v.back(), e.value[e.at(e.ni - 1, e.nj - 1)], 0.01);
    }

    // ECMWF's own forecast, number 0 in two files: one run, one data file.
    std::vector<fs::path> own;
    for (const long level : {0L, 1L}) {
        own.push_back(folder_.path() / ("own" + std::to_string(level) + ".grib1"));
        std::vector<Key> keys = surface(0, 98);
        keys.push_back({"indicatorOfParameter", level == 0 ? 167L : 168L});
        write_bytes(own.back(), sample_message("regular_ll_sfc_grib1", keys,
                                               [](double lat, double) { return 280 - lat; }));
    }
    r = convert(own);
    ASSERT_EQ(r.exit_code, 0) << r.reason;
    ASSERT_EQ(r.written.size(), 1u);
    EXPECT_EQ(r.written[0].filename().string().find("_M"), std::string::npos);
}

// "EAVG HGHT 500" over the members converted from one multi-member file,
// all open in an unattended run, is the mean of ecCodes' members at every
// point (to the dump's five digits and half the packing's step).
TEST_F(EnsembleMean, OfConvertedMembersIsTheMeanOfEcCodesMembers) {
    if (nimbo::testing::built_program().empty()) GTEST_SKIP() << "no nimboscan";
    ASSERT_TRUE(setup::write_user_files(folder_.path()));
    const MemberKind& kind = member_kinds()[0];
    const fs::path in = write_members(folder_.path(), kind);
    const ConvertResult r = convert({in});
    ASSERT_EQ(r.exit_code, 0) << r.reason;
    ASSERT_EQ(r.written.size(), 10u);

    std::vector<std::string> args;
    for (const fs::path& p : r.written)
        args.push_back(p.filename().string());
    // The first member alone, then the mean over all ten.
    const auto dump = [&](const std::string& line, std::vector<std::string> files) {
        files.push_back(line);
        const auto run = nimbo::testing::run_program(nimbo::testing::built_program(),
                                                     folder_.path(), files);
        EXPECT_EQ(run.exit_status, 0) << run.err;
        const auto grids = nimbo::testing::dumped_grids(folder_.path() / "GRIDS.OUT");
        return grids.empty() ? nimbo::testing::DumpedGrid{} : grids.back();
    };
    const auto first = dump("DUMP HGHT 500", {args[0]});
    const auto mean = dump("DUMP HGHT 500 EAVG", args);

    std::vector<Message> members;
    for (int m = 1; m <= 10; ++m)
        members.push_back(eccodes_message(in, m));
    const Message& e = members[0];
    ASSERT_TRUE(e.ok);
    ASSERT_EQ(first.nx, e.ni);
    ASSERT_EQ(first.ny, e.nj);
    ASSERT_EQ(mean.values.size(), e.value.size());
    // Five digits of heights near 5600 m, and the packing's 16 bits.
    const double tolerance = 0.05 + 0.02;
    double worst = 0;
    for (long j = 0; j < e.nj; ++j)
        for (long i = 0; i < e.ni; ++i) {
            const auto p = static_cast<std::size_t>(j * e.ni + i);
            double sum = 0;
            for (const Message& m : members)
                sum += m.value[m.at(i, j)];
            // The dump's rows from the south, as the member's own shows.
            ASSERT_NEAR(first.values[p], e.value[e.at(i, j)], tolerance) << i << "," << j;
            worst = std::max(worst, std::fabs(mean.values[p] - sum / 10));
        }
    std::printf("EAVG HGHT 500 over 10 members: at most %.4f m from ecCodes' members' mean\n",
                worst);
    EXPECT_LT(worst, tolerance);
}
