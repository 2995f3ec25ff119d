// The GRIB converter on a 0.25-degree global field set, eight temperature
// fields of 1440 x 721 points made from ecCodes' own GRIB2 sample: without
// undefined points (written in version 2) and with a bitmap of undefined
// points (version 3); beside it ecCodes' own decoding of the same messages.
// All rates in messages per second; the converter decodes each input file
// in a child process of its own. And the converter on 134 distinct fields
// of 800 x 600 points as NCEP packs them (complex packing with spatial
// differencing) beside ecCodes' plain decode of the same file: the
// converter is to reach at least 0.8 of ecCodes' rate, its output at most
// 4.2 bytes a point a field ("bytes/point/field"). Those two are timed in
// CPU seconds of the process and of the children it waited for (the
// converter's decoding child among them), so that their times compare on
// a loaded machine, and so are an ensemble's analyses converted into many
// member files beside their plain decode. And the description of the
// 0.25-degree grid, made once for each grid of a file, beside ecCodes'
// decoding of one message.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include <sys/resource.h>

#include <eccodes.h>

#include "gribconvert.h"
#include "gribdecode.h"
#include "gribgrid.h"
#include "gribmake.h"
#include "gribplacement.h"
#include "isolate.h"

namespace fs = std::filesystem;
using namespace nimbo::converters;

namespace {

constexpr int kMessages = 8;

fs::path dir() {
    return fs::temp_directory_path() / "nimbo_converter_bench";
}

// The input of a layout: version 3 when the fields have undefined points
// (a "land" of about a third of the points).
fs::path make_input(int version) {
    fs::create_directories(dir());
    const fs::path file = dir() / ("global0p25_v" + std::to_string(version) + ".grib2");
    std::ofstream out(file, std::ios::binary);
    LatLonMessage m;
    m.ni = 1440;
    m.nj = 721;
    m.step = 0.25;
    for (int k = 0; k < kMessages; ++k) {
        m.level = 100000 - k * 10000;
        m.value = [k, version](double lat, double lon) {
            if (version == 3 && std::sin(lon * 0.05) + std::cos(lat * 0.07) > 0.8)
                return kUndefined;
            return 290 - 6.0 * k - 0.5 * std::fabs(lat) + 3 * std::sin(lon * 0.0872665);
        };
        const std::vector<unsigned char> bytes = make_latlon_message(m);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    return file;
}

// ecCodes alone on a file as a program that reads GRIB as fast as it can
// (tools/timing/plain_decode.c): every field of every message (ecCodes'
// support of messages with several fields on, so that it decodes every
// field the converter converts) read and its values decoded into one
// array kept from field to field.
void eccodes_decode(const fs::path& file, std::vector<double>& values) {
    codes_grib_multi_support_on(nullptr);
    std::FILE* f = std::fopen(file.c_str(), "rb");
    int err = 0;
    for (codes_handle* h; (h = codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err));) {
        size_t n = 0;
        codes_get_size(h, "values", &n);
        values.resize(n);
        codes_get_double_array(h, "values", values.data(), &n);
        benchmark::DoNotOptimize(values.data());
        codes_handle_delete(h);
    }
    std::fclose(f);
    codes_grib_multi_support_off(nullptr);
}

void message_rate(benchmark::State& state, int messages) {
    state.counters["messages"] =
        benchmark::Counter(static_cast<double>(messages) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_ConvertGlobalQuarterDegree(benchmark::State& state) {
    const int version = static_cast<int>(state.range(0));
    ConvertOptions o;
    o.inputs = {make_input(version)};
    o.output_dir = dir() / "out";
    o.table = fs::path(NIMBO_RESOURCE_DIR) / "DATA" / "GRIBPARM.DAT";
    o.grid_table = dir() / "GRID.DAT";
    for (auto _ : state) {
        const ConvertResult r = convert_grib(o, nullptr);
        if (r.exit_code != 0 || r.versions.empty() || r.versions[0] != version) {
            state.SkipWithError(r.exit_code != 0 ? r.reason.c_str() : "not the expected layout");
            break;
        }
    }
    message_rate(state, kMessages);
    fs::remove_all(dir());
}
BENCHMARK(BM_ConvertGlobalQuarterDegree)
    ->ArgName("version")
    ->Arg(2)
    ->Arg(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// What the isolation costs: the decoding of the input file (values to a
// temporary file), in this process and in a child process.
void BM_DecodeFileGlobalQuarterDegree(benchmark::State& state) {
    const bool child = state.range(0) != 0;
    const fs::path file = make_input(2);
    GribTable table;
    std::string error;
    table.load(fs::path(NIMBO_RESOURCE_DIR) / "DATA" / "GRIBPARM.DAT", error);
    for (auto _ : state) {
        std::FILE* spool = std::tmpfile();
        const auto decode = [&](int) {
            const FileScan s =
                scan_file(file, table, Converter::Grib, "", [&](std::span<const std::byte> b) {
                    std::fwrite(b.data(), 1, b.size(), spool);
                    return int64_t{0};
                });
            std::fflush(spool);
            return s.converted == kMessages ? 0 : 1;
        };
        const bool ok = child ? run_in_child(decode, 600).finished : decode(-1) == 0;
        std::fclose(spool);
        if (!ok) {
            state.SkipWithError("the file was not decoded");
            break;
        }
    }
    message_rate(state, kMessages);
    fs::remove_all(dir());
}
BENCHMARK(BM_DecodeFileGlobalQuarterDegree)
    ->ArgName("child")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// ecCodes alone, as the plain decode.
void BM_EccodesDecodeGlobalQuarterDegree(benchmark::State& state) {
    const fs::path file = make_input(static_cast<int>(state.range(0)));
    std::vector<double> values;
    for (auto _ : state)
        eccodes_decode(file, values);
    message_rate(state, kMessages);
    fs::remove_all(dir());
}
BENCHMARK(BM_EccodesDecodeGlobalQuarterDegree)
    ->ArgName("version")
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond);

// The distinct fields, written once for the benchmarks that read them.
constexpr int kDistinct = 134;
const fs::path& distinct_input() {
    static const fs::path file = [] {
        const fs::path dir = fs::temp_directory_path() / "nimbo_converter_bench_distinct";
        fs::create_directories(dir);
        const fs::path f = dir / "distinct.grib2";
        if (!write_distinct_fields(f.string(), kDistinct, 800, 600)) return fs::path();
        return f;
    }();
    return file;
}

// CPU seconds (user and system) of this process and of the children it
// waited for.
double cpu_seconds() {
    double total = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage u{};
        getrusage(who, &u);
        total += static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                 1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
    }
    return total;
}

// The CPU time of the whole conversion of `input`, the child process that
// decodes the file included; the bytes of the data files written (`files`
// of them), or -1 when the conversion fails.
double convert_in_cpu_time(benchmark::State& state, const fs::path& input, std::size_t files) {
    const fs::path out = input.parent_path() / "out";
    ConvertOptions o;
    o.inputs = {input};
    o.output_dir = out;
    o.table = fs::path(NIMBO_RESOURCE_DIR) / "DATA" / "GRIBPARM.DAT";
    o.grid_table = input.parent_path() / "GRID.DAT";
    uintmax_t bytes = 0;
    for (auto _ : state) {
        fs::remove_all(out);
        const double start = cpu_seconds();
        const ConvertResult r = convert_grib(o, nullptr);
        state.SetIterationTime(cpu_seconds() - start);
        if (r.exit_code != 0 || r.written.size() != files) {
            state.SkipWithError(r.exit_code != 0 ? r.reason.c_str() : "not every data file");
            return -1;
        }
        bytes = 0;
        for (const auto& e : fs::recursive_directory_iterator(out))
            if (e.is_regular_file() && e.path().filename() != "GRID.DAT") bytes += e.file_size();
    }
    return static_cast<double>(bytes);
}

// ecCodes alone on `input`, its `messages` messages, as the plain decode,
// in CPU time as well.
void decode_in_cpu_time(benchmark::State& state, const fs::path& input, int messages) {
    if (input.empty()) {
        state.SkipWithError("ecCodes wrote no messages");
        return;
    }
    std::vector<double> values;
    for (auto _ : state) {
        const double start = cpu_seconds();
        eccodes_decode(input, values);
        state.SetIterationTime(cpu_seconds() - start);
    }
    message_rate(state, messages);
}

void BM_ConvertDistinctFields(benchmark::State& state) {
    const fs::path& input = distinct_input();
    if (input.empty()) {
        state.SkipWithError("ecCodes wrote no fields");
        return;
    }
    const double bytes = convert_in_cpu_time(state, input, 1);
    if (bytes < 0) return;
    message_rate(state, kDistinct);
    state.counters["bytes/point/field"] = bytes / (800.0 * 600.0 * kDistinct);
}
BENCHMARK(BM_ConvertDistinctFields)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EccodesDecodeDistinctFields(benchmark::State& state) {
    decode_in_cpu_time(state, distinct_input(), kDistinct);
}
BENCHMARK(BM_EccodesDecodeDistinctFields)->UseManualTime()->Unit(benchmark::kMillisecond);

// An ensemble's GRIB1 analyses, 160 messages: 10 members at 4 times, four
// fields each on a global grid of 2.5 or 1 degree (the argument, in tenths
// of a degree), converted into 40 member files (one a member and time),
// beside the plain decode of the same file: the conversion is to reach at
// least 0.8 of ecCodes' rate at both. At 2.5 degrees most of its cost is
// fixed per message and per file written; at 1 degree (65160 points a
// field) it is the version-3 files' 4 bytes a point, 42 MB, which the
// decode does not write: the decoding child appends the values of each
// field file to a batch of its own beside the data files, and the writer
// moves the batch into place as the field file, so that they are written
// once (through the memory spool and then into the files, twice, they
// cost a third more).
// Last measured at load 28-31 on 8 cores, each process pinned to one core
// (taskset -c 6, and -c 7), the sides alternated, medians of 9-11 runs.
// Whole processes against the plain decode's (tools/timing/plain_decode.c),
// CPU: at 1 degree 0.82-0.97 (0.62-0.73 through the spool), at 2.5
// degrees 0.80-0.92 (0.81-0.84). Here, in CPU time of this process and
// its children, at load 21-23: at 1 degree the conversion 150-171 ms
// against the decode's 54-74 ms, 0.36-0.43 (188-234 ms, 0.23-0.29,
// through the spool), at 2.5 degrees 91-107 ms against 35-45 ms,
// 0.39-0.42 (99-118 ms, 0.31-0.35): short of 0.8, as the whole processes
// are not, the decode's loop reading ecCodes' definitions once for all
// its rounds and each conversion's decoding child reading them again; a
// profile of the 1-degree conversion finds most of the rest in memset,
// page faults and the copies of pages the child shares with its parent.
// Its fields after the first of each grid are read and unpacked without
// ecCodes; what remains at 2.5 degrees is the first handle (ecCodes'
// definitions, which the decode's loop reads once for all its rounds) and
// making the 120 files and 4 folders.
constexpr int kMembers = 10, kMemberTimes = 4, kMemberMessages = kMembers * kMemberTimes * 4;
// The members' file on a grid of `tenths` tenths of a degree, written once
// (each in a folder of its own, where its conversion goes).
const fs::path& member_input(int tenths) {
    static std::map<int, fs::path> files;
    if (const auto it = files.find(tenths); it != files.end()) return it->second;
    const fs::path dir =
        fs::temp_directory_path() / ("nimbo_converter_bench_members_" + std::to_string(tenths));
    fs::create_directories(dir);
    fs::path f = dir / "members.grib1";
    if (!write_member_fields(f.string(), kMembers, kMemberTimes, tenths / 10.0)) f.clear();
    return files.emplace(tenths, f).first->second;
}

void BM_ConvertManyMembers(benchmark::State& state) {
    const fs::path& input = member_input(static_cast<int>(state.range(0)));
    if (input.empty()) {
        state.SkipWithError("ecCodes wrote no members");
        return;
    }
    if (convert_in_cpu_time(state, input, kMembers * kMemberTimes) < 0) return;
    message_rate(state, kMemberMessages);
}
BENCHMARK(BM_ConvertManyMembers)
    ->ArgName("tenths_of_a_degree")
    ->Arg(25)
    ->Arg(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_EccodesDecodeManyMembers(benchmark::State& state) {
    decode_in_cpu_time(state, member_input(static_cast<int>(state.range(0))), kMemberMessages);
}
BENCHMARK(BM_EccodesDecodeManyMembers)
    ->ArgName("tenths_of_a_degree")
    ->Arg(25)
    ->Arg(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A grid's description as the converter makes it once for each grid of a
// file (ecCodes' positions at its navigation lattice, the navigation's
// judgement of them, every point's position where the file keeps them),
// in messages a second beside BM_EccodesDecodeGlobalQuarterDegree's: it is
// to cost at most a third of decoding one message's values.
void BM_DescribeGridGlobalQuarterDegree(benchmark::State& state) {
    const fs::path file = make_input(2);
    std::FILE* f = std::fopen(file.c_str(), "rb");
    int err = 0;
    codes_handle* h = f ? codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err) : nullptr;
    if (f) std::fclose(f);
    if (!h) {
        state.SkipWithError("no message to describe");
        return;
    }
    for (auto _ : state) {
        GribGrid g = describe_grid(h);
        g.navigated = g.error.empty() && navigation_places(g);
        if (!g.error.empty() || (!g.navigated && !grid_points(h, g))) {
            state.SkipWithError("the grid was not described");
            break;
        }
        benchmark::DoNotOptimize(g.kgds.data());
    }
    codes_handle_delete(h);
    state.counters["messages"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    fs::remove_all(dir());
}
BENCHMARK(BM_DescribeGridGlobalQuarterDegree)->Unit(benchmark::kMillisecond);

} // namespace
