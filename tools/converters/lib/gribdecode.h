// The decoding of one GRIB input file: every field of every message that
// the table names becomes values in the stored order of its grid (rows from
// the south, 9.9E31 at undefined points), handed to a sink, and a scan
// record that says what was found. This is the code that meets outside
// bytes: the converter runs it in a child process (isolate.h) and reads the
// scan record and the values back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "converter_kind.h"
#include "gribgrid.h"
#include "gribnames.h"
#include "gribone.h"
#include "gribtable.h"
#include "gribunpack.h"
#include "gribvalues.h"
#include "kit/allocator.h"

namespace nimbo::converters {

// Stores bytes (values, or a packing) and gives back where they lie (for
// the sink's owner).
using ValueSink = std::function<int64_t(std::span<const std::byte>)>;

// What a scan hands over. With `pack`, a field that the packing of version
// 2 can keep (no undefined point, its precision kept) is handed over
// packed (packed_record), up to the first field that cannot be, and not at
// all in a file where a message may have undefined points: a run's data
// file is of version 3 where one of its fields cannot be packed, and needs
// the values then. `messages`: only these (numbers from 1, ascending;
// empty: all). Only the messages from `first` to `last` are looked at (and
// counted), and the file is read no further. `at_message`, where given,
// is told each message's number and offset before it is decoded, and 0, 0
// once it is done: where a decoder stood when it ended.
struct ScanRequest {
    bool pack = false;
    std::vector<long> messages;
    long first = 1, last = std::numeric_limits<long>::max();
    std::function<void(long number, int64_t offset)> at_message;
};

struct ScannedGrid {
    GribGrid grid;                  // without its point order and coordinates
    int64_t lat_at = 0, lon_at = 0; // the coordinates in the sink
};

struct ScannedField {
    std::string model; // three letters
    int16_t year = 0, month = 0, day = 0, hour = 0;
    int32_t grid = 0; // index into the scan's grids
    std::string param, level;
    int16_t step = 0;    // forecast hour
    int32_t member = -1; // ensemble member (perturbation number), -1 for none
    // The perturbation number its message labels it with (a member's is
    // the member), -1 for none (perturbation_label).
    int32_t label = -1;
    int64_t values_at = -1; // the values (reals) in the sink, or -1
    int64_t packed_at = -1; // their packing in the sink, or -1
    int64_t undefined = 0;  // points without a value
    // Its message (from 1) and its place among the fields found in it.
    long message = 0;
    int32_t ordinal = 0;
    // The precision of the message's values (0: stored as reals), and
    // whether the version-2 packing keeps the values to it.
    double precision = 0;
    bool packs = true;
    float lo = 1, hi = 0; // the packing's differences (pgdwriter/pak181.h)
    // Empty for a field as it stands at its hour; else what it is over a
    // time ("an average over hours 0-5").
    std::string processed;
};

// Stores a field's values (reals) as ValueSink does, given the field they
// are of (all of it set but where they lie): the values of the fields that
// one field file is to hold may be kept together.
using FieldSink = std::function<int64_t(const ScannedField&, std::span<const std::byte>)>;

enum class NoteKind {
    Log,      // the converter's log only
    Progress, // also the progress lines
    Failure,  // a field or a message was lost: the run ends non-zero
};
struct ScanNote {
    NoteKind kind = NoteKind::Progress;
    std::string text;
};

// A field that no line of the table names: its parameter and kind of level
// (named once for the run), the reason and the level's value.
struct DroppedField {
    std::string param, level, reason, value;
};

struct FileScan {
    long messages = 0, fields = 0, converted = 0, unmapped = 0, skipped = 0;
    // The file cannot be read: it contributes nothing. (A damaged message
    // is passed over and named; the others are decoded.)
    bool broken = false;
    std::vector<ScannedGrid> grids;
    std::vector<ScannedField> found;
    std::vector<ScanNote> notes;
    std::vector<DroppedField> dropped;
};

// The scan record as bytes, and back (false for bytes that are not one).
std::vector<unsigned char> encode_scan(const FileScan& s);
bool decode_scan(std::span<const unsigned char> bytes, FileScan& s);

// What a field's message says of it beyond its name and values.
struct FieldWords {
    std::string processed;   // what it is over a time; empty at its hour
    long date = 0, time = 0; // of its run, as ecCodes' dataDate and dataTime
    long member = -1;        // the ensemble member, -1 for none
    long label = -1;         // its perturbation number, -1 for none
    std::string model;       // three letters
    double step = 0;         // of its packing (0 for reals)
};

class MessageDecoder {
  public:
    // The fields' values go to `field_sink` where there is one, all else
    // to `sink`.
    MessageDecoder(const GribTable& table, Converter kind, std::string octants, ValueSink sink,
                   ScanRequest request = {}, FieldSink field_sink = {});

    // Decodes message `number` (from 1) of `file`, `offset` octets from its
    // start: its fields are split, their declared sizes checked, and only
    // then handed to ecCodes.
    void decode(std::span<const unsigned char> message, long number, const std::string& file,
                int64_t offset = 0);

    FileScan& scan() { return scan_; }
    // The fields lost because the sink could not take their values (a
    // full disk), each named: the first among the failures, all in the log.
    long unkept() const { return unkept_; }

  private:
    void decode_field(std::span<const unsigned char> field, const std::string& where);
    // A GRIB1 field of the common kind (gribone.h) on a grid described
    // before, decoded without an ecCodes handle; false, with nothing done,
    // where it is not one or its table line asks for more.
    bool decode_grib1(std::span<const unsigned char> field, const std::string& where);
    // The same for a GRIB2 field of the common kind (gribtwo.h).
    bool decode_grib2(std::span<const unsigned char> field, const std::string& where);
    // The model of a centre and process met before, of a line of the
    // table, or of a GRIB1 centre's abbreviation in ecCodes' table; null
    // where ecCodes is to name the centre.
    const std::string* own_model(std::map<std::pair<long, long>, std::string>& models, long centre,
                                 long process);
    // The grids of a field's grid section met before (in `known`, by its
    // bytes), or described from its own `words` where they describe it
    // fully (gribkeys.h); null where ecCodes is to describe it (or has
    // found it cannot be stored).
    using GridsBySection = std::map<std::string, std::vector<int32_t>, std::less<>>;
    const std::vector<int32_t>* own_grid(GridsBySection& known,
                                         std::span<const unsigned char> section,
                                         const std::function<std::optional<GribKeys>()>& words,
                                         const std::string& where);
    // A grid described, its points' positions in the sink where the
    // navigation does not place it: its index among the scan's grids.
    int32_t add_grid(GribGrid g);
    // The values of a field our own decoder unpacked (`work` holds them),
    // placed straight from it where one grid takes every value once as it
    // stands, else into raw_; `constant` for values of no bits.
    void take_unpacked(std::size_t n, bool constant, bool coriolis,
                       const std::vector<int32_t>& grids);
    FieldWords words_of(void* handle, const std::string& processed) const;
    // A field's values (`field` its bytes) as ecCodes decodes them, into
    // raw_ (n of them), with what its table line adds; false where the
    // field is skipped (noted).
    bool decode_values(void* handle, std::span<const unsigned char> field, const ParamRule& rule,
                       const std::vector<int32_t>& grids, const std::string& where, std::size_t& n);
    // The decoded field placed on each of its grids and handed to the sink.
    void keep_fields(const FieldWords& words, const Naming& naming,
                     const std::vector<int32_t>& grids, std::size_t n, long step,
                     const std::string& where);
    // The grids a message's field is placed on (`type` its gridType),
    // described once for each grid of the file; none where it is skipped.
    const std::vector<int32_t>& grids_of(void* handle, const std::string& type,
                                         const std::string& where);
    void note(const std::string& text, NoteKind kind = NoteKind::Progress);
    void drop(void* handle, const std::string& key, const GribLevel& at, bool param_known);

    const GribTable& table_;
    Converter kind_;
    std::string octants_;
    ValueSink sink_;
    FieldSink field_sink_;
    FileScan scan_;
    std::vector<GribGrid> full_;  // with point order, for the values
    std::vector<ValueRuns> runs_; // of each of full_: how its rows lie in the message
    // The texts of a dropped field, by parameter and kind of level.
    std::map<std::string, std::pair<std::string, std::string>> dropped_names_;
    ShortNames short_names_;
    std::map<std::string, std::vector<int32_t>> grid_cache_;
    std::map<std::string, std::string> grid_errors_;
    std::set<std::string> damaged_grids_; // of a header that contradicts itself
    // The grids of a GRIB1 grid section met before, by its bytes (none
    // where it cannot be stored), and the model of a centre and process,
    // for the fields decoded without a handle.
    GridsBySection grib1_grids_;
    std::map<std::pair<long, long>, std::string> grib1_models_;
    // The same for GRIB2, by their grid definition sections.
    GridsBySection grib2_grids_;
    std::map<std::pair<long, long>, std::string> grib2_models_;
    nimbo::UnsetVector<double> raw_; // a field as ecCodes decodes it (written whole)
    // A field of our own decoding whose values are placed straight from
    // it, one row at a time (raw_ is then not written).
    UnpackWork unpack_work_;
    bool direct_ = false;
    // The field being kept was decoded through ecCodes.
    bool through_eccodes_ = false;
    std::vector<double> row_;
    std::vector<float> values_;     // the same in the stored order
    std::vector<std::byte> record_; // its packed record
    ScanRequest request_;
    long message_ = 0;    // the message being decoded
    int32_t ordinal_ = 0; // fields found in it so far
    long unkept_ = 0;     // fields whose values the sink could not take
};

// Why an input file cannot be read: "no such file", "a folder, not a
// file", else the system's reason (`ec`, from looking at or opening it).
std::string unreadable_reason(const std::filesystem::path& file, std::error_code ec);

// Decodes every message of a file.
FileScan scan_file(const std::filesystem::path& file, const GribTable& table, Converter kind,
                   const std::string& octants, const ValueSink& sink,
                   const ScanRequest& request = {}, const FieldSink& field_sink = {});

} // namespace nimbo::converters
