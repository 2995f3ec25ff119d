#include "gribconvert.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include <eccodes.h>

#include "core/grid/missing.h"
#include "gribgrid.h"
#include "gribtable.h"
#include "gridfile/pgdfile.h"
#include "kit/runlog.h"
#include "pgdwriter/writer.h"
#include "wafs.h"

namespace fs = std::filesystem;

namespace nimbo::converters {

namespace {

// Decoded values that stand for "no value" (set before decoding).
constexpr double kNoValue = 1.0e38;

long get_long(codes_handle* h, const char* key, long fallback = 0) {
    long v = fallback;
    return codes_get_long(h, key, &v) == 0 ? v : fallback;
}

std::string get_string(codes_handle* h, const char* key) {
    char buf[256] = {};
    size_t len = sizeof buf;
    return codes_get_string(h, key, buf, &len) == 0 ? std::string(buf) : std::string();
}

struct Handle {
    codes_handle* h = nullptr;
    ~Handle() {
        if (h) codes_handle_delete(h);
    }
};

struct File {
    std::FILE* f = nullptr;
    explicit File(const fs::path& p) : f(std::fopen(p.c_str(), "rb")) {}
    ~File() {
        if (f) std::fclose(f);
    }
};

// One field of an output file: where its message lies and how to store it.
struct FieldSource {
    fs::path file;
    long offset = 0;
    long message = 0;
    const GribGrid* grid = nullptr;
    std::string param, level;
    int16_t hour = 0;
    double scale = 1, add = 0;
};

// Decodes one message at a time into the stored order, for the writer's
// point-by-point formulas.
class Decoder {
  public:
    const std::vector<float>& values(const FieldSource& f) {
        if (current_ == &f) return values_;
        current_ = &f;
        values_.assign(f.grid->order.size(), 0.0f);
        if (!error_.empty()) return values_;
        File in(f.file);
        Handle hd;
        int err = 0;
        if (in.f && std::fseek(in.f, f.offset, SEEK_SET) == 0)
            hd.h = codes_handle_new_from_file(nullptr, in.f, PRODUCT_GRIB, &err);
        size_t n = 0;
        if (!hd.h || codes_set_double(hd.h, "missingValue", kNoValue) != 0 ||
            codes_get_size(hd.h, "values", &n) != 0) {
            fail(f, err);
            return values_;
        }
        std::vector<double> raw(n);
        if ((err = codes_get_double_array(hd.h, "values", raw.data(), &n)) != 0 ||
            n < f.grid->order.size()) {
            fail(f, err);
            return values_;
        }
        // The packing carries no missing points: an undefined point takes the
        // last defined value before it (the first defined value at the start),
        // so the defined values keep their precision; a field without any
        // defined value stays missing.
        std::vector<bool> undefined(values_.size());
        std::size_t first = values_.size();
        for (std::size_t k = 0; k < values_.size(); ++k) {
            const double v = raw[f.grid->order[k]];
            undefined[k] = v >= kNoValue * 0.5 || !std::isfinite(v);
            if (undefined[k]) {
                ++filled_;
                continue;
            }
            values_[k] = static_cast<float>(v * f.scale + f.add);
            if (first == values_.size()) first = k;
        }
        if (first == values_.size()) {
            std::fill(values_.begin(), values_.end(), GMISS);
            return values_;
        }
        float last = values_[first];
        for (std::size_t k = 0; k < values_.size(); ++k) {
            if (undefined[k])
                values_[k] = last;
            else
                last = values_[k];
        }
        return values_;
    }
    const std::string& error() const { return error_; }
    long filled() const { return filled_; }

  private:
    void fail(const FieldSource& f, int err) {
        error_ = f.file.string() + ": message " + std::to_string(f.message) +
                 " cannot be decoded (" + codes_get_error_message(err) + ")";
    }
    const FieldSource* current_ = nullptr;
    std::vector<float> values_;
    std::string error_;
    long filled_ = 0;
};

// All fields of one model run on one grid.
struct Group {
    std::string model; // three letters
    int16_t year = 0, month = 0, day = 0, hour = 0;
    const GribGrid* grid = nullptr;
    std::deque<FieldSource> fields;
    std::set<std::tuple<std::string, std::string, int16_t>> seen;
};

// Grid size word: one record per grid while the record stays within the
// writer's record length, else the fewest records per grid that hold it.
int32_t grid_size_word(int32_t nx, int32_t ny) {
    const int16_t ixe = static_cast<int16_t>(nx), jye = static_cast<int16_t>(ny);
    const PgdLayout one = pgd_layout(1, ixe, 1, jye, 0, false);
    if (2 * one.W + 12 <= 32767) return 0;
    for (int32_t r = (2 * one.W + 12) / 32766; r <= 999999; ++r) {
        if (r < 2) continue;
        const PgdLayout L = pgd_layout(1, ixe, 1, jye, r, false);
        if (L.IGDREC == r && L.IFLNTH <= 32767 &&
            static_cast<int64_t>(r) * L.IFLNTH >= 12 + 2 * static_cast<int64_t>(L.W))
            return r;
    }
    return -1;
}

std::string two(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v % 100);
    return b;
}

class Converter_ {
  public:
    Converter_(const ConvertOptions& o, std::FILE* progress) : o_(o), progress_(progress) {}

    ConvertResult run() {
        std::string error;
        if (!table_.load(o_.table, error)) return fail_setup(error);
        std::error_code ec;
        fs::create_directories(o_.output_dir, ec);
        if (!fs::is_directory(o_.output_dir)) {
            return fail_setup("cannot use the data directory " + o_.output_dir.string());
        }
        if (o_.inputs.empty()) {
            r_.exit_code = 3;
            r_.reason = "no GRIB files to convert";
            return r_;
        }
        for (std::size_t k = 0; k < o_.inputs.size(); ++k)
            scan(k);
        for (Group& g : groups_)
            write(g);
        if (r_.exit_code == 0 && r_.written.empty()) {
            r_.exit_code = 3;
            r_.reason = "no field could be converted";
        }
        return r_;
    }

  private:
    ConvertResult fail_setup(const std::string& why) {
        r_.exit_code = 2;
        r_.reason = why;
        return r_;
    }

    void note(const std::string& text) {
        const std::string line = o_.program + ": " + text;
        if (progress_) std::fprintf(progress_, "%s\n", line.c_str());
        runlog::line(line);
    }

    void failure(const std::string& text) {
        note(text);
        if (r_.exit_code == 0) {
            r_.exit_code = 1;
            r_.reason = text;
        }
    }

    // The grids of a message: its own, or its octants for the WAFS
    // converter; empty after a message when it cannot be carried.
    const std::vector<const GribGrid*>& grids_of(codes_handle* h, const std::string& where) {
        static const std::vector<const GribGrid*> none;
        std::string key = get_string(h, "md5GridSection") + get_string(h, "gridType");
        for (const char* k : {"Ni", "Nj", "latitudeOfFirstGridPoint", "longitudeOfFirstGridPoint",
                              "latitudeOfLastGridPoint", "longitudeOfLastGridPoint"})
            key += "/" + std::to_string(get_long(h, k));
        auto it = grid_cache_.find(key);
        if (it == grid_cache_.end()) {
            std::vector<const GribGrid*> found;
            GribGrid g = describe_grid(h);
            if (!g.error.empty()) {
                grid_errors_[key] = g.error;
            } else if (o_.kind != Converter::Wafs) {
                found.push_back(keep(std::move(g)));
            } else {
                std::string why;
                for (char oct : o_.octants) {
                    GribGrid part = octant_grid(g, oct);
                    if (part.error.empty())
                        found.push_back(keep(std::move(part)));
                    else
                        why = part.error;
                }
                if (found.empty()) grid_errors_[key] = "not a WAFS grid of the area: " + why;
            }
            it = grid_cache_.emplace(key, std::move(found)).first;
        }
        if (it->second.empty()) {
            note(where + " skipped: " + grid_errors_[key]);
            return none;
        }
        return it->second;
    }

    const GribGrid* keep(GribGrid g) {
        for (const GribGrid& k : grids_)
            if (same_grid(k, g) && k.letter == g.letter) return &k;
        grids_.push_back(std::move(g));
        return &grids_.back();
    }

    void scan(std::size_t index) {
        const fs::path& path = o_.inputs[index];
        File in(path);
        if (!in.f) {
            failure(path.string() + ": cannot be read");
            return;
        }
        struct Pending {
            std::string model;
            int16_t y, m, d, h;
            FieldSource src;
        };
        std::vector<Pending> pending;
        long count = 0, converted = 0, unmapped = 0, skipped = 0;
        for (;;) {
            int err = 0;
            Handle hd;
            hd.h = codes_handle_new_from_file(nullptr, in.f, PRODUCT_GRIB, &err);
            if (!hd.h && err == 0) break;
            ++count;
            const std::string where = path.string() + ": message " + std::to_string(count);
            if (!hd.h || err != 0) {
                // A damaged file gives nothing: no half of it is kept.
                failure(where + " is truncated or corrupt (" + codes_get_error_message(err) +
                        "); the file is skipped");
                r_.messages += count;
                r_.skipped += count;
                return;
            }
            codes_handle* h = hd.h;
            const int edition = static_cast<int>(get_long(h, "editionNumber"));
            std::string key;
            std::optional<std::string> level;
            if (edition == 2) {
                key = std::to_string(get_long(h, "discipline")) + "." +
                      std::to_string(get_long(h, "parameterCategory")) + "." +
                      std::to_string(get_long(h, "parameterNumber"));
                const long pdt = get_long(h, "productDefinitionTemplateNumber");
                if (pdt == 5 || pdt == 9) key += ":p";
                const long second = get_long(h, "typeOfSecondFixedSurface", 255);
                const long scaled = get_long(h, "scaledValueOfFirstFixedSurface", 0);
                const long factor = get_long(h, "scaleFactorOfFirstFixedSurface", 0);
                const double value = scaled == GRIB_MISSING_LONG || factor == GRIB_MISSING_LONG
                                         ? 0.0
                                         : static_cast<double>(scaled) *
                                               std::pow(10.0, -static_cast<double>(factor));
                if (second == 255 || second == GRIB_MISSING_LONG)
                    level = table_.level(2, get_long(h, "typeOfFirstFixedSurface"), value);
            } else {
                key = std::to_string(get_long(h, "table2Version")) + "." +
                      std::to_string(get_long(h, "indicatorOfParameter"));
                level = table_.level(1, get_long(h, "indicatorOfTypeOfLevel"),
                                     static_cast<double>(get_long(h, "level")));
            }
            const ParamRule* rule = table_.param(edition, key, o_.kind == Converter::Mos);
            codes_set_long(h, "stepUnits", 1);
            const long step = get_long(h, "endStep", -1);
            if (!rule || !level || step < 0 || step > 32767) {
                ++unmapped;
                continue;
            }
            const std::vector<const GribGrid*>& grids = grids_of(h, where);
            if (grids.empty()) {
                ++skipped;
                continue;
            }
            const long date = get_long(h, "dataDate"), time = get_long(h, "dataTime");
            const std::string model = o_.kind == Converter::Mos
                                          ? std::string("MOS")
                                          : table_.model(get_long(h, "centre"),
                                                         get_long(h, "generatingProcessIdentifier"),
                                                         get_string(h, "centre"));
            for (const GribGrid* grid : grids) {
                Pending p{model,
                          static_cast<int16_t>(date / 10000),
                          static_cast<int16_t>(date / 100 % 100),
                          static_cast<int16_t>(date % 100),
                          static_cast<int16_t>(time / 100),
                          {}};
                p.src.file = path;
                p.src.offset = get_long(h, "offset");
                p.src.message = count;
                p.src.grid = grid;
                p.src.param = rule->name;
                p.src.level = *level;
                p.src.hour = static_cast<int16_t>(step);
                p.src.scale = rule->scale;
                p.src.add = rule->offset;
                pending.push_back(std::move(p));
            }
            ++converted;
        }
        long repeated = 0;
        for (Pending& p : pending)
            if (!add(p.model, p.y, p.m, p.d, p.h, std::move(p.src))) ++repeated;
        r_.messages += count;
        r_.converted += converted;
        r_.unmapped += unmapped;
        r_.skipped += skipped;
        note(path.string() + ": " + std::to_string(count) + " messages, " +
             std::to_string(converted) + " converted, " + std::to_string(unmapped) +
             " without a table entry, " + std::to_string(skipped) + " skipped" +
             (repeated > 0 ? ", " + std::to_string(repeated) + " repeating a field kept before"
                           : "") +
             " (file " + std::to_string(index + 1) + " of " + std::to_string(o_.inputs.size()) +
             ")");
    }

    // False when the file has the field already.
    bool add(const std::string& model, int16_t y, int16_t m, int16_t d, int16_t h,
             FieldSource src) {
        Group* g = nullptr;
        for (Group& k : groups_)
            if (k.model == model && k.year == y && k.month == m && k.day == d && k.hour == h &&
                k.grid == src.grid)
                g = &k;
        if (!g) {
            groups_.emplace_back();
            g = &groups_.back();
            g->model = model;
            g->year = y;
            g->month = m;
            g->day = d;
            g->hour = h;
            g->grid = src.grid;
        }
        // A field that comes twice keeps its first copy.
        if (!g->seen.emplace(src.param, src.level, src.hour).second) return false;
        g->fields.push_back(std::move(src));
        return true;
    }

    std::string file_name(const Group& g) {
        const std::string base = g.model + g.grid->letter + std::to_string(g.year) + two(g.month) +
                                 two(g.day) + two(g.hour) +
                                 (g.grid->octant ? std::string("_") + g.grid->octant : "");
        std::string name = base + ".GRB";
        for (int n = 2; used_.count(name); ++n)
            name = base + "_" + std::to_string(n) + ".GRB";
        used_.insert(name);
        return name;
    }

    void write(const Group& g) {
        const GribGrid& grid = *g.grid;
        const std::string name = file_name(g);
        const int32_t igdsiz = grid_size_word(grid.nx, grid.ny);
        if (igdsiz < 0) {
            failure(name + ": the grid is too large for the data file");
            return;
        }
        pgdwriter::FileSpec spec;
        spec.model = g.model + grid.letter;
        spec.kgds = grid.kgds;
        spec.igdsiz = igdsiz;
        spec.year = g.year;
        spec.month = g.month;
        spec.day = g.day;
        spec.hour = g.hour;
        spec.add_latlon = false;
        auto decoder = std::make_shared<Decoder>();
        const int32_t nx = grid.nx;
        const auto at = [nx](const pgdwriter::Point& p) {
            return static_cast<std::size_t>(p.j - 1) * static_cast<std::size_t>(nx) +
                   static_cast<std::size_t>(p.i - 1);
        };
        std::set<int16_t> hours;
        for (const FieldSource& f : g.fields)
            hours.insert(f.hour);
        const GribGrid* gp = &grid;
        for (const int16_t h : hours) {
            spec.fields.push_back(pgdwriter::formula_field(
                "ALAT", " SFC", h, [gp, at](const pgdwriter::Point& p) { return gp->lat[at(p)]; }));
            spec.fields.push_back(
                pgdwriter::formula_field("ALON", " SFC", h, [gp, at](const pgdwriter::Point& p) {
                    return -gp->lon[at(p)];
                }));
        }
        for (const FieldSource& f : g.fields) {
            const FieldSource* src = &f;
            spec.fields.push_back(pgdwriter::formula_field(
                f.param, f.level, f.hour, [decoder, src, at](const pgdwriter::Point& p) {
                    return decoder->values(*src)[at(p)];
                }));
        }
        const fs::path final_path = o_.output_dir / name;
        const fs::path temp = o_.output_dir / ("." + name + ".part");
        const pgdwriter::WriteResult w = pgdwriter::write_pgd2(temp, spec);
        std::error_code ec;
        if (!w.ok || !decoder->error().empty()) {
            fs::remove(temp, ec);
            failure(name +
                    " not written: " + (decoder->error().empty() ? w.error : decoder->error()));
            return;
        }
        fs::rename(temp, final_path, ec);
        if (ec) {
            fs::remove(temp, ec);
            failure(name + " not written: cannot rename the temporary file");
            return;
        }
        if (!pgdwriter::add_grid_table_line(o_.grid_table, grid.number, grid.letter))
            failure("cannot add grid letter " + std::string(1, grid.letter) + " to " +
                    o_.grid_table.string());
        r_.written.push_back(final_path);
        std::string line =
            "wrote " + final_path.string() + ": " + std::to_string(g.fields.size()) + " fields";
        if (decoder->filled() > 0)
            line += ", " + std::to_string(decoder->filled()) +
                    " undefined points given the nearest value before them";
        note(line);
    }

    const ConvertOptions& o_;
    std::FILE* progress_;
    GribTable table_;
    ConvertResult r_;
    std::deque<GribGrid> grids_;
    std::map<std::string, std::vector<const GribGrid*>> grid_cache_;
    std::map<std::string, std::string> grid_errors_;
    std::deque<Group> groups_;
    std::set<std::string> used_;
};

} // namespace

ConvertResult convert_grib(const ConvertOptions& options, std::FILE* progress) {
    return Converter_(options, progress).run();
}

} // namespace nimbo::converters
