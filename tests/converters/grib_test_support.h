// What the converter tests share: bytes of files and messages, ecCodes'
// own decoding of a message, a version-2 data file read as the program's
// reader reads it, and a fixture that converts into the program folder.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <eccodes.h>
#include <unistd.h>

#include "command/records.h"
#include "fields/gridread.h"
#include "gribconvert.h"
#include "gribframe.h"
#include "gribgrid.h"
#include "gribkeys.h"
#include "gribplacement.h"
#include "gridfile/grddir.h"
#include "gridfile/opener.h"
#include "gridfile/pgdfile.h"
#include "gridfile/records.h"
#include "gridfile/workdir.h"
#include "kit/paths.h"
#include "pgdwriter/pak181.h"
#include "shell/records.h"
#include "support/fixtures.h"

namespace nimbo::converters::testing {

namespace fs = std::filesystem;

// Whether two reals are the same to the bit.
inline bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A grid's words read from a message's own bytes (`own`) against ecCodes'
// words of the message `m` (`whole` numbers and `real` ones), and the grid
// described from each, with its points where the navigation does not place
// it: every difference is a failure.
inline void expect_described_as_eccodes(const GribKeys& own, const std::vector<unsigned char>& m,
                                        std::initializer_list<const char*> whole,
                                        std::initializer_list<const char*> real) {
    codes_handle* h = codes_handle_new_from_message(nullptr, m.data(), m.size());
    ASSERT_NE(h, nullptr);
    const GribKeys theirs(h);
    for (const char* key : whole)
        EXPECT_EQ(get_long(own, key, -99), get_long(theirs, key, -99)) << key;
    for (const char* key : real)
        EXPECT_TRUE(same_bits(get_double(own, key, -999), get_double(theirs, key, -999))) << key;
    EXPECT_EQ(get_string(own, "gridType"), get_string(theirs, "gridType"));
    GribGrid a = describe_grid(own), b = describe_grid(theirs);
    EXPECT_EQ(a.error, b.error);
    EXPECT_EQ(a.note, b.note);
    EXPECT_EQ(a.kgds, b.kgds);
    EXPECT_EQ(a.number, b.number);
    EXPECT_EQ(a.letter, b.letter);
    EXPECT_EQ(a.even_rows, b.even_rows);
    EXPECT_EQ(a.damaged, b.damaged);
    EXPECT_EQ(a.order.ineg, b.order.ineg);
    EXPECT_EQ(a.order.jpos, b.order.jpos);
    EXPECT_EQ(a.order.alternate, b.order.alternate);
    EXPECT_TRUE(a.lattice_lat == b.lattice_lat && a.lattice_lon == b.lattice_lon);
    if (a.error.empty() && !navigation_places(a)) {
        EXPECT_TRUE(grid_points(own, a));
        EXPECT_TRUE(grid_points(theirs, b));
        EXPECT_TRUE(a.lat == b.lat && a.lon == b.lon);
    }
    EXPECT_FALSE(own.beyond());
    codes_handle_delete(h);
}

inline std::vector<unsigned char> read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const fs::path& p, const std::vector<unsigned char>& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// The messages of a file that `write` makes under the temporary name it is
// given (removed afterwards), each as its bytes; none where it fails.
inline std::vector<std::vector<unsigned char>> written_messages(
    const std::string& stem, const std::function<bool(const std::string&)>& write) {
    const fs::path file = fs::temp_directory_path() / (stem + std::to_string(getpid()));
    std::vector<std::vector<unsigned char>> out;
    const bool made = write(file.string());
    const std::vector<unsigned char> all = read_bytes(file);
    fs::remove(file);
    if (!made || all.empty()) return out;
    std::FILE* f = fmemopen(const_cast<unsigned char*>(all.data()), all.size(), "rb");
    GribFileReader reader(f);
    std::vector<unsigned char> message;
    std::string why;
    while (reader.next(message, why) == GribFileReader::Result::Message)
        out.push_back(message);
    std::fclose(f);
    return out;
}

// A version-2 data file, read the way the program's reader reads it.
struct DataFile {
    PgdHeader h;
    PgdLayout L;
    std::vector<unsigned char> bytes;
    std::map<std::tuple<std::string, std::string, int16_t>, int64_t> pointers;

    explicit DataFile(const fs::path& p) : bytes(read_bytes(p)) {
        pgd_get_header({bytes.data(), static_cast<std::size_t>(kPgdHeaderLead)}, h);
        L = pgd_layout(h.IXS, h.IXE, h.JYS, h.JYE, h.IGDSIZ, h.ensemble == 1);
        const int32_t G = h.NRECFL, R = L.IGDREC;
        for (int64_t q = 0;; ++q) {
            const int64_t rec = pgd_header_record(q, G, R);
            if (rec > h.LSTREC) break;
            const auto hdr = std::span<const unsigned char>(bytes).subspan(
                static_cast<std::size_t>((rec - 1) * L.IFLNTH), static_cast<std::size_t>(L.IFLNTH));
            for (int32_t k = 2; k <= G; ++k) {
                const PgdEntry e = pgd_get_entry(hdr, k, false);
                if (e.param == "    ") continue;
                const std::string level = e.level == "0000" ? " SFC" : e.level.str();
                pointers[{e.param.str(), level, e.hour}] = q * G + k;
            }
        }
    }
    int32_t nx() const { return h.IXE - h.IXS + 1; }
    int32_t ny() const { return h.JYE - h.JYS + 1; }
    bool has(const std::string& p, const std::string& l, int16_t hr) const {
        return pointers.count({p, l, hr}) != 0;
    }
    // The values of a field and half the packing step of its grid.
    std::vector<float> field(const std::string& p, const std::string& l, int16_t hr,
                             float* half_step = nullptr) const {
        const int64_t ptr = pointers.at({p, l, hr});
        const int64_t rec = pgd_grid_record(ptr, h.NRECFL, L.IGDREC);
        const auto recs = std::span<const unsigned char>(bytes).subspan(
            static_cast<std::size_t>((rec - 1) * L.IFLNTH),
            static_cast<std::size_t>(L.IGDREC) * L.IFLNTH);
        if (half_step) {
            float a = 0, b = 0;
            std::memcpy(&a, recs.data() + 4, 4);
            std::memcpy(&b, recs.data() + 8, 4);
            *half_step = (a - b) / 179.0f / 2.0f;
        }
        return pgdwriter::pak181_decode(recs, L.IFLNTH, nx(), ny());
    }
};

// One message of a GRIB file as ecCodes decodes it (missing values 1e38).
struct Message {
    std::vector<double> lat, lon, value;
    long ni = 0, nj = 0;
    bool ineg = false, jpos = false, jcons = false; // the scanning mode
    bool alternate = false;                         // rows of odd index (from 0) run the other way
    bool ok = false;
    // The message's point at column i, row j counted from the south-west:
    // in `lat` and `lon`, which ecCodes gives with every row one way
    // (`values` false), or in `value`, in the message's own order.
    std::size_t at(long i, long j, bool values = true) const {
        long si = ineg ? ni - 1 - i : i, sj = jpos ? j : nj - 1 - j;
        const bool turned = values && alternate && (jcons ? si : sj) % 2 == 1;
        if (turned) (jcons ? sj : si) = jcons ? nj - 1 - sj : ni - 1 - si;
        return static_cast<std::size_t>(jcons ? si * nj + sj : sj * ni + si);
    }
};
inline Message eccodes_message(const fs::path& file, int number) {
    Message m;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return m;
    codes_handle* h = nullptr;
    int err = 0;
    for (int k = 1; k <= number; ++k) {
        if (h) codes_handle_delete(h);
        h = codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err);
    }
    std::fclose(f);
    if (!h) return m;
    codes_set_double(h, "missingValue", 1e38);
    long flag = 0;
    codes_get_long(h, "Ni", &m.ni);
    codes_get_long(h, "Nj", &m.nj);
    m.ineg = codes_get_long(h, "iScansNegatively", &flag) == 0 && flag != 0;
    m.jpos = codes_get_long(h, "jScansPositively", &flag) == 0 && flag != 0;
    m.jcons = codes_get_long(h, "jPointsAreConsecutive", &flag) == 0 && flag != 0;
    m.alternate = codes_get_long(h, "alternativeRowScanning", &flag) == 0 && flag != 0;
    size_t n = 0;
    codes_get_size(h, "values", &n);
    m.lat.resize(n);
    m.lon.resize(n);
    m.value.resize(n);
    size_t a = n, b = n, c = n;
    m.ok = codes_get_double_array(h, "latitudes", m.lat.data(), &a) == 0 &&
           codes_get_double_array(h, "longitudes", m.lon.data(), &b) == 0 &&
           codes_get_double_array(h, "values", m.value.data(), &c) == 0;
    codes_handle_delete(h);
    return m;
}

inline double lon_gap(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

// The bytes of one message of a file (a smaller input where one will do).
inline std::vector<unsigned char> message_bytes(const fs::path& file, int number) {
    std::vector<unsigned char> out;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return out;
    int err = 0;
    for (int k = 1; k <= number; ++k) {
        codes_handle* h = codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err);
        if (!h) break;
        const void* msg = nullptr;
        size_t size = 0;
        if (k == number && codes_get_message(h, &msg, &size) == 0)
            out.assign(static_cast<const unsigned char*>(msg),
                       static_cast<const unsigned char*>(msg) + size);
        codes_handle_delete(h);
    }
    std::fclose(f);
    return out;
}

// Converts into DATA\ of the test's program folder, the program's data
// directory.
class GribConverter : public nimbo::testing::NimboTest {
  protected:
    GribConverter() : seeded_(listing()) {}

    fs::path out() const { return folder_.path() / "DATA"; }

    // What the data directory holds beyond the files it came with.
    std::vector<std::string> data_files() const {
        std::vector<std::string> out;
        for (const std::string& name : listing())
            if (std::find(seeded_.begin(), seeded_.end(), name) == seeded_.end())
                out.push_back(name);
        return out;
    }

    ConvertResult convert(std::vector<fs::path> inputs, Converter kind = Converter::Grib,
                          const std::string& octants = "", std::FILE* progress = nullptr) {
        ConvertOptions o;
        o.kind = kind;
        o.octants = octants;
        o.inputs = std::move(inputs);
        o.output_dir = out();
        o.table = resolve("DATA\\GRIBPARM.DAT");
        o.grid_table = resolve("GRIB\\GRID.DAT");
        return convert_grib(o, progress);
    }

    // The inputs converted by the first case of a process that asks under
    // `key`, the name of how its folder was set up; the cases after it,
    // whose folders are set up alike, are given the files the conversion
    // wrote (the data file, its hours and inventory) and the grid table it
    // left, as they were.
    ConvertResult converted_once(const std::string& key, const std::vector<fs::path>& inputs) {
        struct Kept {
            ConvertResult result;
            std::vector<std::pair<fs::path, std::string>> files; // under DATA, bytes
            std::string grid_table;
        };
        static std::map<std::string, Kept> kept;
        const fs::path table = resolve("GRIB\\GRID.DAT");
        const auto bytes = [](const fs::path& p) {
            std::ifstream in(p, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        const auto found = kept.find(key);
        if (found == kept.end()) {
            const auto files = [&] {
                std::vector<fs::path> listed;
                for (const auto& e : fs::recursive_directory_iterator(out()))
                    if (e.is_regular_file()) listed.push_back(fs::relative(e.path(), out()));
                return listed;
            };
            const std::vector<fs::path> before = files();
            const ConvertResult r = convert(inputs);
            if (r.exit_code != 0 || r.written.empty()) return r;
            Kept k{r, {}, bytes(table)};
            for (const fs::path& f : files())
                if (std::find(before.begin(), before.end(), f) == before.end())
                    k.files.emplace_back(f, bytes(out() / f));
            kept.emplace(key, std::move(k));
            return r;
        }
        ConvertResult r = found->second.result;
        for (const auto& [name, content] : found->second.files) {
            fs::create_directories((out() / name).parent_path());
            std::ofstream(out() / name, std::ios::binary | std::ios::trunc) << content;
        }
        for (fs::path& written : r.written)
            written = out() / written.filename();
        std::ofstream(table, std::ios::binary | std::ios::trunc) << found->second.grid_table;
        return r;
    }

    void add_table_line(const std::string& line) {
        std::ofstream(resolve("DATA\\GRIBPARM.DAT"), std::ios::app) << line << "\n";
    }

    // Builds the program's working directory of a written file.
    int32_t build_directory(const fs::path& file) {
        DIRBLK.data_dir.assign(file.parent_path().string() + "/");
        NAVBLK.own_format = true;
        int32_t nx = 0, ny = 0;
        nimbo::FileStatus status = nimbo::kFileFailed;
        std::vector<int16_t> work(kMaxDirectory);
        GRDDIR(C60(file.filename().string()), nx, ny, work, 2, status);
        return status.number();
    }

    // Opens a written file as the command OPEN does; GRDOPN's status.
    int32_t open(const fs::path& file, int32_t& nx, int32_t& ny) {
        DIRBLK.data_dir.assign(file.parent_path().string() + "/");
        CMDLINE = "OPEN " + file.filename().string();
        nimbo::FileStatus status = nimbo::kFileFailed;
        GRDOPN(true, nx, ny, status);
        // The whole stored window at full resolution, whatever a picture
        // would show.
        SUBWIN = {NAVBLK.IXS, NAVBLK.IXE, NAVBLK.JYS, NAVBLK.JYE, 1};
        nx = NAVBLK.IXE - NAVBLK.IXS + 1;
        ny = NAVBLK.JYE - NAVBLK.JYS + 1;
        return status.number();
    }

    // A field of the open file through the program's grid reader.
    std::vector<float> read(const char* param, const char* level, int16_t hour, int32_t nx,
                            int32_t ny) {
        std::vector<float> grid(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
        C4 lv(level);
        nimbo::FieldStatus status = nimbo::FieldStatus::from_number(-1);
        GETIT1(C8(param), grid, nx, ny, lv, hour, status);
        if (status != nimbo::kNoFailure) grid.clear();
        return grid;
    }

    // Map fields of a written file at full resolution, through the
    // program's reader (stored in the file, or from its navigation), from
    // one opening of the file.
    std::vector<std::vector<float>> read_map_fields(const fs::path& file,
                                                    std::initializer_list<const char*> names) {
        // A fresh working directory each time.
        nimbo::testing::reset_records();
        fs::remove(folder_.path() / "GRIDRCTY.DAT");
        fs::remove(folder_.path() / "GRIDGDS.DAT");
        int32_t nx = 0, ny = 0;
        const int32_t status = open(file, nx, ny);
        EXPECT_LE(status, 0) << OPNSTA.message.trimmed();
        std::vector<std::vector<float>> fields;
        for (const char* name : names)
            fields.push_back(status > 0 ? std::vector<float>() : read(name, " SFC", 0, nx, ny));
        return fields;
    }
    std::vector<float> read_map_field(const fs::path& file, const char* name) {
        return std::move(read_map_fields(file, {name})[0]);
    }

  private:
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(out(), ec))
            names.push_back(e.path().filename().string());
        return names;
    }
    std::vector<std::string> seeded_;
};

} // namespace nimbo::converters::testing
