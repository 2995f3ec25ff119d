#include "gribdecode.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <string_view>
#include <unistd.h>

#include <eccodes.h>

#include "core/grid/missing.h"
#include "core/io/binio.h"
#include "gribfield.h"
#include "gribframe.h"
#include "gribload.h"
#include "gribone.h"
#include "gribplacement.h"
#include "gribtwo.h"
#include "gribunpack.h"
#include "gribvalues.h"
#include "gridfile/buildsteps.h"
#include "kit/read_files.h"
#include "pgdwriter/pak181.h"
#include "wafs.h"

namespace nimbo::converters {

namespace {

// The last forecast hour the program can ask for and list: its hour lists
// hold four digits ("F9999").
constexpr long kLastHour = 9999;

// Adds the Coriolis parameter at each point to a message's values (in its
// order), divided by the line's scale so that it comes out in the stored
// unit (1/s); false where ecCodes gives no latitudes.
bool add_coriolis(codes_handle* h, double scale, std::span<double> raw) {
    constexpr double kTwoOmega = 2 * 7.2921E-5; // the earth's sidereal rotation, twice
    std::vector<double> lat(raw.size());
    size_t n = lat.size();
    if (codes_get_double_array(h, "latitudes", lat.data(), &n) != 0 || n != raw.size() ||
        scale == 0)
        return false;
    for (std::size_t k = 0; k < n; ++k)
        if (raw[k] != kNoValue)
            raw[k] += kTwoOmega * std::sin(lat[k] * std::numbers::pi / 180) / scale;
    return true;
}

struct Handle {
    codes_handle* h = nullptr;
    ~Handle() {
        if (h) codes_handle_delete(h);
    }
};

// ecCodes' last error line, for the reason of a failure (its messages are
// not printed).
std::string& last_eccodes_error() {
    static std::string text;
    return text;
}
void keep_eccodes_error(const codes_context*, int level, const char* message) {
    if (level == GRIB_LOG_ERROR || level == GRIB_LOG_FATAL) last_eccodes_error() = message;
}

std::string eccodes_reason(int err) {
    std::string why = codes_get_error_message(err);
    if (!last_eccodes_error().empty()) why += ": " + last_eccodes_error();
    return why;
}

// The words of a field read from its own bytes (gribone.h, gribtwo.h), its
// model named before.
template <class Field>
FieldWords own_words(const Field& f, const std::string& model, const std::string& processed = {}) {
    FieldWords words;
    words.processed = processed;
    words.date = f.date;
    words.time = f.time;
    words.member = f.member;
    words.label = f.label;
    words.model = model;
    words.step = packing_step(f.bits, f.E, f.D);
    return words;
}

} // namespace

MessageDecoder::MessageDecoder(const GribTable& table, Converter kind, std::string octants,
                               ValueSink sink, ScanRequest request, FieldSink field_sink)
    : table_(table), kind_(kind), octants_(std::move(octants)), sink_(std::move(sink)),
      field_sink_(std::move(field_sink)), request_(std::move(request)) {}

void MessageDecoder::note(const std::string& text, NoteKind kind) {
    scan_.notes.push_back({kind, text});
}

void MessageDecoder::decode(std::span<const unsigned char> message, long number,
                            const std::string& file, int64_t offset) {
    ++scan_.messages;
    const std::vector<long>& only = request_.messages;
    if (!only.empty() && !std::binary_search(only.begin(), only.end(), number)) return;
    message_ = number;
    ordinal_ = 0;
    // Every word on a message names it by its number and where it starts.
    const std::string where =
        file + ": message " + std::to_string(number) + " at offset " + std::to_string(offset);
    if (one_field(message)) return decode_field(message, where);
    const MessageFields split = split_fields(message);
    if (!split.error.empty()) {
        ++scan_.skipped;
        note(where + " skipped: " + split.error, NoteKind::Failure);
        return;
    }
    for (std::size_t k = 0; k < split.fields.size(); ++k)
        decode_field(split.fields[k],
                     split.fields.size() == 1 ? where : where + " field " + std::to_string(k + 1));
}

const std::vector<int32_t>& MessageDecoder::grids_of(void* handle, const std::string& type,
                                                     const std::string& where) {
    static const std::vector<int32_t> none;
    auto* h = static_cast<codes_handle*>(handle);
    std::string key = get_string(h, "md5GridSection") + type;
    for (const char* k : {"Ni", "Nj", "latitudeOfFirstGridPoint", "longitudeOfFirstGridPoint",
                          "latitudeOfLastGridPoint", "longitudeOfLastGridPoint"})
        key += "/" + std::to_string(get_long(h, k));
    auto it = grid_cache_.find(key);
    if (it == grid_cache_.end()) {
        std::vector<GribGrid> found;
        GribGrid g = describe_grid(h);
        if (g.error.empty() && !g.note.empty()) note(where + ": " + g.note);
        if (g.damaged) {
            // A damaged header: this message is named where it is, as a
            // message cut short is, each time its grid comes.
            damaged_grids_.insert(key);
            grid_errors_[key] = g.error;
        } else if (!g.error.empty()) {
            grid_errors_[key] = g.error;
        } else if (kind_ != Converter::Wafs) {
            found.push_back(std::move(g));
        } else if (!grid_points(h, g)) {
            damaged_grids_.insert(key);
            grid_errors_[key] = "the grid's coordinates cannot be computed";
        } else {
            std::string why;
            for (const char oct : octants_) {
                GribGrid part = octant_grid(g, oct);
                if (part.error.empty())
                    found.push_back(std::move(part));
                else
                    why = part.error;
            }
            if (found.empty()) grid_errors_[key] = "not a WAFS grid of the area: " + why;
        }
        std::vector<int32_t> indices;
        for (GribGrid& g : found) {
            g.navigated = navigation_places(g);
            // Every point's position where the file keeps them.
            if (!g.navigated && !grid_points(h, g)) {
                damaged_grids_.insert(key);
                grid_errors_[key] = "the grid's coordinates cannot be computed";
                continue;
            }
            indices.push_back(add_grid(std::move(g)));
        }
        it = grid_cache_.emplace(key, std::move(indices)).first;
    }
    if (it->second.empty() && damaged_grids_.count(key))
        note(where + " skipped: " + grid_errors_[key], NoteKind::Failure);
    else if (it->second.empty())
        note(where + " skipped: " + grid_errors_[key]);
    return it->second.empty() ? none : it->second;
}

int32_t MessageDecoder::add_grid(GribGrid g) {
    ScannedGrid s;
    if (!g.navigated) {
        s.lat_at = sink_(std::as_bytes(std::span(g.lat)));
        s.lon_at = sink_(std::as_bytes(std::span(g.lon)));
    }
    // Only the description and where the values lie are kept.
    g.lat = {};
    g.lon = {};
    g.lattice_lat = {};
    g.lattice_lon = {};
    g.lattice.points = {};
    s.grid = g;
    s.grid.order = {};
    const auto index = static_cast<int32_t>(scan_.grids.size());
    scan_.grids.push_back(std::move(s));
    runs_.push_back(
        value_runs(g.order, static_cast<std::size_t>(g.nx), static_cast<std::size_t>(g.ny)));
    full_.push_back(std::move(g));
    return index;
}

namespace {

// A level's value as the report writes it: whole numbers in full, others
// to six digits.
std::string level_value(double v) {
    char t[40];
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(t, sizeof t, "%.0f", v);
    else
        std::snprintf(t, sizeof t, "%g", v);
    return t;
}

} // namespace

void MessageDecoder::drop(void* handle, const std::string& key, const GribLevel& at,
                          bool param_known) {
    auto* h = static_cast<codes_handle*>(handle);
    DroppedField d;
    // ecCodes' short names, once for each parameter and kind of level,
    // found in its tables by our own reader of them (ecCodes' first look
    // takes longer than decoding a few hundred messages).
    const std::string known = key + "/" + std::to_string(at.type) + (at.other_second ? "+" : "");
    auto [it, first] = dropped_names_.try_emplace(known);
    if (first) {
        std::string& param = it->second.first;
        std::string& level = it->second.second;
        param = key;
        const std::string short_name = short_names_.of(h);
        if (!short_name.empty() && short_name != "unknown") param += " " + short_name;
        level = "level type " + std::to_string(at.type);
        const std::string kind = get_string(h, "typeOfLevel");
        if (!kind.empty() && kind != "unknown") level += " (" + kind + ")";
        if (at.other_second) level += " to a surface of another type";
    }
    d.param = it->second.first;
    d.level = it->second.second;
    d.reason = param_known ? "no line for the level" : "no line for the parameter";
    // A parameter of a centre's own GRIB1 table: the table is named.
    const long table = get_long(h, "table2Version", 0);
    const long number = get_long(h, "indicatorOfParameter", 0);
    if (!param_known && get_long(h, "editionNumber") == 1 &&
        !wmo_meaning(table, number, get_long(h, "centre", -1)))
        d.reason = "no line for the parameter of the local table " + std::to_string(table) +
                   " of centre " + std::to_string(get_long(h, "centre", -1));
    d.value = level_value(at.value);
    if (at.second) d.value += "-" + level_value(*at.second);
    if (at.second_missing) d.value += "-missing";
    scan_.dropped.push_back(std::move(d));
}

void MessageDecoder::decode_field(std::span<const unsigned char> field, const std::string& where) {
    ++scan_.fields;
    if (const std::string why = declared_size_error(field); !why.empty()) {
        ++scan_.skipped;
        note(where + " skipped: " + why, NoteKind::Failure);
        return;
    }
    if (decode_grib1(field, where) || decode_grib2(field, where)) return;
    // ecCodes is loaded, and told where its errors go, when a message
    // first needs it.
    static const bool told =
        (codes_context_set_logging_proc(codes_context_get_default(), keep_eccodes_error), true);
    (void)told;
    last_eccodes_error().clear();
    Handle hd;
    hd.h = codes_handle_new_from_message(nullptr, field.data(), field.size());
    if (!hd.h) {
        ++scan_.skipped;
        note(where + " skipped: ecCodes cannot read it" +
                 (last_eccodes_error().empty() ? "" : " (" + last_eccodes_error() + ")"),
             NoteKind::Failure);
        return;
    }
    codes_handle* h = hd.h;
    // A grid that cannot be stored is said first, whatever the parameter.
    const std::string type = get_string(h, "gridType");
    if (const std::string why = grid_kind_refusal(type); !why.empty()) {
        ++scan_.skipped;
        note(where + " skipped: " + why);
        return;
    }
    const FieldKey named = field_key(h);
    const int edition = named.edition;
    const std::string& key = named.key;
    const GribLevel& at = named.at;
    const long centre = get_long(h, "centre", -1);
    const std::optional<Naming> naming =
        table_.naming(edition, key, kind_ == Converter::Mos, at, centre);
    const ForecastHours hours = forecast_hours(h);
    const long step = hours.last;
    if (!naming) {
        ++scan_.unmapped;
        drop(h, key, at, table_.param(edition, key, kind_ == Converter::Mos, centre) != nullptr);
        return;
    }
    if (!hours.refusal.empty()) {
        ++scan_.skipped;
        note(where + ": " + naming->param.name + " " + naming->level + " skipped: " + hours.refusal,
             NoteKind::Failure);
        return;
    }
    const OverTime over = processing_over_time(h);
    // A field over a time that ecCodes gives no hour to, or that is
    // another quantity than the field its name says.
    if (!over.what.empty() && (step < 0 || over.another_quantity)) {
        ++scan_.skipped;
        note(where + ": " + naming->param.name + " " + naming->level +
             (step < 0 ? std::string() : " hour " + std::to_string(step)) + " (" + over.what +
             ") passed over: " +
             (step < 0 ? "it has no forecast hour to be stored at"
                       : "it is another quantity than " + naming->param.name + " itself"));
        return;
    }
    if (step < 0 || step > kLastHour) {
        ++scan_.skipped;
        note(where + " skipped: its forecast hour " + std::to_string(step) +
                 " is not one of 0 to " + std::to_string(kLastHour) +
                 ", the hours the program can ask for",
             NoteKind::Failure);
        return;
    }
    // A grid section met before, its grids described once; the next
    // fields of the grid come without a handle.
    auto& by_section = edition == 1 ? grib1_grids_ : grib2_grids_;
    const std::span<const unsigned char> section =
        edition == 1 ? grib1_grid_section(field) : grib2_grid_section(field);
    const std::string_view bytes(reinterpret_cast<const char*>(section.data()), section.size());
    const auto known = section.empty() ? by_section.end() : by_section.find(bytes);
    const std::vector<int32_t>& grids = known != by_section.end() && !known->second.empty()
                                            ? known->second
                                            : grids_of(h, type, where);
    if (!section.empty()) by_section.try_emplace(std::string(bytes), grids);
    if (grids.empty()) {
        ++scan_.skipped;
        return;
    }
    std::size_t n = 0;
    if (!decode_values(h, field, naming->param, grids, where, n)) return;
    const FieldWords words = words_of(h, over.what);
    through_eccodes_ = true;
    // The next fields of the model come without a handle.
    if (Grib1Field own; edition == 1 && read_grib1_field(field, own))
        grib1_models_.try_emplace({own.centre, own.process}, words.model);
    if (Grib2Field own; edition == 2 && read_grib2_field(field, own))
        grib2_models_.try_emplace({own.centre, own.process}, words.model);
    keep_fields(words, *naming, grids, n, step, where);
    through_eccodes_ = false;
}

FieldWords MessageDecoder::words_of(void* handle, const std::string& processed) const {
    auto* h = static_cast<codes_handle*>(handle);
    FieldWords w;
    w.processed = processed;
    w.date = get_long(h, "dataDate");
    w.time = get_long(h, "dataTime");
    w.member = ensemble_member(h);
    w.label = perturbation_label(h);
    w.model = kind_ == Converter::Mos
                  ? std::string("MOS")
                  : table_.model(get_long(h, "centre"), get_long(h, "generatingProcessIdentifier"),
                                 get_string(h, "centre"));
    w.step = packing_step(h);
    return w;
}

bool MessageDecoder::decode_grib1(std::span<const unsigned char> field, const std::string& where) {
    Grib1Field f;
    if (!read_grib1_field(field, f)) return false;
    GribLevel at;
    at.type = f.level_type;
    at.value = static_cast<double>(f.level);
    const std::optional<Naming> naming =
        table_.naming(1, std::to_string(f.table) + "." + std::to_string(f.parameter),
                      kind_ == Converter::Mos, at, f.centre);
    if (!naming || naming->param.coriolis || !packing_error(f.reference, f.E, f.D, f.bits).empty())
        return false;
    const std::string* model = own_model(grib1_models_, f.centre, f.process);
    const std::vector<int32_t>* known =
        model ? own_grid(
                    grib1_grids_, f.grid,
                    [&] { return GribKeys::grib1_latlon(f.grid, f.grid_number, f.points); }, where)
              : nullptr;
    if (!known) return false;
    const std::vector<int32_t>& grids = *known;
    for (const int32_t g : grids)
        if (runs_[static_cast<std::size_t>(g)].largest >= f.points) return false;
    unpack_simple(f.values, static_cast<uint32_t>(f.bits), f.points, f.reference,
                  static_cast<int32_t>(f.E), static_cast<int32_t>(f.D), unpack_work_);
    const std::size_t n = f.points;
    take_unpacked(n, false, false, grids);
    keep_fields(own_words(f, *model), *naming, grids, n, f.step, where);
    return true;
}

const std::string* MessageDecoder::own_model(std::map<std::pair<long, long>, std::string>& models,
                                             long centre, long process) {
    if (const auto known = models.find({centre, process}); known != models.end())
        return &known->second;
    std::optional<std::string> line =
        kind_ == Converter::Mos ? std::string("MOS") : table_.named_model(centre, process);
    // Else named by ecCodes' abbreviation of the centre, read from its
    // table.
    if (!line)
        if (const std::optional<std::string> centre_text =
                short_names_.centre(&models == &grib1_models_ ? 1 : 2, centre))
            line = table_.model(centre, process, *centre_text);
    if (!line) return nullptr;
    return &models.try_emplace({centre, process}, std::move(*line)).first->second;
}

const std::vector<int32_t>*
MessageDecoder::own_grid(GridsBySection& known_grids, std::span<const unsigned char> section,
                         const std::function<std::optional<GribKeys>()>& words,
                         const std::string& where) {
    const std::string_view bytes(reinterpret_cast<const char*>(section.data()), section.size());
    if (const auto known = known_grids.find(bytes); known != known_grids.end())
        return known->second.empty() ? nullptr : &known->second;
    // A grid of its own words that describe it fully, and that the
    // navigation places or whose points they give.
    const std::optional<GribKeys> keys = kind_ == Converter::Wafs ? std::nullopt : words();
    if (!keys) return nullptr;
    GribGrid g = describe_grid(*keys);
    if (keys->beyond() || !g.error.empty()) return nullptr;
    g.navigated = navigation_places(g);
    if (!g.navigated && (!grid_points(*keys, g) || keys->beyond())) return nullptr;
    if (!g.note.empty()) note(where + ": " + g.note);
    const std::vector<int32_t> grids{add_grid(std::move(g))};
    return &known_grids.try_emplace(std::string(bytes), grids).first->second;
}

bool MessageDecoder::decode_grib2(std::span<const unsigned char> field, const std::string& where) {
    Grib2Field f;
    if (!read_grib2_field(field, f)) return false;
    const std::string* model = own_model(grib2_models_, f.centre, f.process);
    if (!model) return false;
    const std::optional<Naming> naming =
        table_.naming(2, f.key, kind_ == Converter::Mos, f.at, f.centre);
    // A field over a time that is another quantity than its name says is
    // passed over, as the handle's path says.
    if (!naming || naming->param.coriolis || f.step > kLastHour || f.over.another_quantity ||
        !packing_error(f.reference, f.E, f.D, f.bits).empty())
        return false;
    const std::vector<int32_t>* known = own_grid(
        grib2_grids_, f.grid, [&] { return GribKeys::grib2_grid(f.grid, f.points); }, where);
    if (!known) return false;
    const std::vector<int32_t>& grids = *known;
    const std::size_t n = f.points;
    for (const int32_t g : grids)
        if (runs_[static_cast<std::size_t>(g)].largest >= n) return false;
    if (!unpack_complex(field, n, unpack_work_)) return false;
    take_unpacked(n, false, false, grids);
    keep_fields(own_words(f, *model, f.over.what), *naming, grids, n, f.step, where);
    return true;
}

void MessageDecoder::take_unpacked(std::size_t n, bool constant, bool coriolis,
                                   const std::vector<int32_t>& grids) {
    direct_ = !constant && !coriolis && !unpack_work_.flagged && grids.size() == 1 &&
              runs_[static_cast<std::size_t>(grids[0])].takes_all(n);
    if (!direct_) {
        raw_.resize(n);
        complex_values(unpack_work_, kNoValue, {raw_.data(), n});
    }
}

bool MessageDecoder::decode_values(void* handle, std::span<const unsigned char> field,
                                   const ParamRule& rule, const std::vector<int32_t>& grids,
                                   const std::string& where, std::size_t& n) {
    auto* h = static_cast<codes_handle*>(handle);
    if (const std::string why = packing_error(h); !why.empty()) {
        ++scan_.skipped;
        note(where + " skipped: " + why, NoteKind::Failure);
        return false;
    }
    if (codes_set_double(h, "missingValue", kNoValue) != 0 ||
        codes_get_size(h, "values", &n) != 0) {
        ++scan_.skipped;
        note(where + " skipped: its values cannot be decoded", NoteKind::Failure);
        return false;
    }
    for (const int32_t g : grids)
        if (runs_[static_cast<std::size_t>(g)].largest >= n) {
            ++scan_.skipped;
            note(where + " skipped: " + std::to_string(n) + " values for the grid's points",
                 NoteKind::Failure);
            return false;
        }
    nimbo::UnsetVector<double>& raw = raw_;
    raw.resize(n); // the decoding writes every value
    // Grid complex packing by our own decoder (ecCodes' values, faster),
    // placed straight from it where one grid takes every value once as it
    // stands; the rest, and whatever it does not take, by ecCodes.
    const bool no_bits = get_long(h, "bitsPerValue", -1) == 0;
    int err = 0;
    direct_ = false;
    if (unpack_complex(field, n, unpack_work_)) {
        take_unpacked(n, no_bits, rule.coriolis, grids);
    } else {
        err = codes_get_double_array(h, "values", raw.data(), &n);
    }
    if (err != 0) {
        ++scan_.skipped;
        note(where + " skipped: its values cannot be decoded (" + eccodes_reason(err) + ")",
             NoteKind::Failure);
        return false;
    }

    // Values of no bits are the reference value throughout (ecCodes makes
    // more of a complex packing without groups).
    if (no_bits) {
        double R = 0;
        codes_get_double(h, "referenceValue", &R);
        const double constant =
            R * std::pow(10.0, -static_cast<double>(get_long(h, "decimalScaleFactor", 0)));
        for (std::size_t k = 0; k < n; ++k)
            if (raw[k] != kNoValue) raw[k] = constant;
    }
    if (rule.coriolis && !add_coriolis(h, rule.scale, {raw.data(), n})) {
        ++scan_.skipped;
        note(where + " skipped: the latitudes of its points for the Coriolis parameter cannot "
                     "be computed",
             NoteKind::Failure);
        return false;
    }
    return true;
}

void MessageDecoder::keep_fields(const FieldWords& words, const Naming& naming,
                                 const std::vector<int32_t>& grids, std::size_t n, long step,
                                 const std::string& where) {
    const ParamRule* rule = &naming.param;
    const std::string* level = &naming.level;
    const nimbo::UnsetVector<double>& raw = raw_;
    // No value may be not a number, or so large that the readers would take
    // it for no value: counted as the values are placed where one grid
    // takes each value once, else beforehand.
    const auto beyond = [&] {
        ++scan_.skipped;
        note(where + " skipped: it decodes to values that are not numbers or beyond 1E25",
             NoteKind::Failure);
    };
    const bool placed_once =
        grids.size() == 1 && runs_[static_cast<std::size_t>(grids[0])].takes_all(n);
    if (!placed_once && values_beyond({raw.data(), n}) > 0) return beyond();

    // The run's date as the data file keeps it: one the program would
    // refuse to open is refused here.
    const long date = words.date, time = words.time;
    const long year = date / 10000, month = date / 100 % 100, day = date % 100, hour = time / 100;
    if (date < 0 || time < 0 ||
        !is_run_date(static_cast<int32_t>(std::min(year, 99999L)), static_cast<int32_t>(month),
                     static_cast<int32_t>(day), static_cast<int32_t>(std::min(hour, 99999L)))) {
        ++scan_.skipped;
        note(where + " skipped: its run date (dataDate " + std::to_string(date) + ", dataTime " +
                 std::to_string(time) + ") is no date",
             NoteKind::Failure);
        return;
    }
    std::vector<float>& values = values_;
    // The step as the writer holds it, a single-precision real: never 0
    // (no precision stated) for a step too fine for one.
    double precision = words.step * std::fabs(rule->scale);
    if (precision > 0) precision = std::max(precision, double{std::numeric_limits<float>::min()});
    // Values the sink cannot take (the disk of the data files full) cost
    // their field, named with the system's reason.
    bool lost = false;
    const auto stored = [&](const ScannedField& f, const auto& store) {
        errno = 0;
        const int64_t at = store();
        if (at >= 0) return at;
        const std::string why = errno != 0 ? std::strerror(errno) : "no room for them";
        note(where + ": " + f.param + " " + f.level + " hour " + std::to_string(f.step) +
                 " skipped: its values cannot be kept for the data file (" + why + ")",
             unkept_++ == 0 ? NoteKind::Failure : NoteKind::Log);
        lost = true;
        return at;
    };
    for (const int32_t g : grids) {
        const GribGrid& full = full_[static_cast<std::size_t>(g)];
        const ValueRuns& runs = runs_[static_cast<std::size_t>(g)];
        ScannedField f;
        values.resize(runs.points);
        const auto nx = static_cast<std::size_t>(full.nx);
        const auto row = [&](std::size_t from, std::size_t count) {
            row_.resize(count);
            complex_run(unpack_work_, from, row_);
            return static_cast<const double*>(row_.data());
        };
        const Placed placed =
            direct_ ? place_runs(row, runs, full.order, nx, rule->scale, rule->offset, values)
                    : place_values({raw.data(), n}, full.order, runs, nx, rule->scale, rule->offset,
                                   values);
        if (placed.beyond > 0) return beyond();
        f.undefined = placed.undefined;
        f.model = words.model;
        f.year = static_cast<int16_t>(year);
        f.month = static_cast<int16_t>(month);
        f.day = static_cast<int16_t>(day);
        f.hour = static_cast<int16_t>(hour);
        f.grid = g;
        f.param = rule->name;
        f.level = *level;
        f.step = static_cast<int16_t>(step);
        f.member = static_cast<int32_t>(words.member);
        f.label = static_cast<int32_t>(words.label);
        f.precision = precision;
        f.processed = words.processed;
        f.message = message_;
        f.ordinal = ordinal_++;
        pgdwriter::Pak181Differences d;
        if (f.undefined == 0) {
            d = pgdwriter::pak181_differences(values, full.nx, full.ny);
            f.lo = d.lo;
            f.hi = d.hi;
            f.packs = pgdwriter::pak181_keeps(d, static_cast<float>(precision));
        } else {
            f.packs = false;
        }
        // Packed here, with the values at hand, as the writer would pack
        // them; from the first field that cannot be, the values.
        request_.pack = request_.pack && f.packs;
        const auto bytes = std::as_bytes(std::span(values));
        const auto keep_values = [&] { return field_sink_ ? field_sink_(f, bytes) : sink_(bytes); };
        if (request_.pack) {
            pack_record(values, full.nx, full.ny, static_cast<float>(precision), d, record_);
            f.packed_at = stored(f, [&] { return sink_(record_); });
            // A field ecCodes decoded hands over its values as well: where a
            // field of its run cannot be packed after all, its data file
            // needs them, and decoding the field again would cost ecCodes'
            // loading and decoding once more.
            if (through_eccodes_ && f.packed_at >= 0) f.values_at = stored(f, keep_values);
            if (f.packed_at < 0 || (through_eccodes_ && f.values_at < 0)) continue;
        } else if ((f.values_at = stored(f, keep_values)) < 0) {
            continue;
        }
        scan_.found.push_back(std::move(f));
        if (scan_.found.back().undefined > 0)
            note(where + ": " + rule->name + " " + *level + " hour " + std::to_string(step) + ": " +
                     std::to_string(scan_.found.back().undefined) + " undefined points",
                 NoteKind::Log);
    }
    ++(lost ? scan_.skipped : scan_.converted);
}

} // namespace nimbo::converters
