// What the constant-height and constant-sigma fields share: the level list,
// the fetch of a field at one level of the column, and the interpolation
// between the enclosing pair of each point.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/format/fixed_text.h"
#include "fields/statuses.h"

namespace nimbo::constlevels {

// The codes of CURRLEV.DSP. False, with the error line logged (and written to
// standard error as well when `to_stderr`), when the file is missing or
// cannot be read.
bool read_level_list(std::vector<C4>& codes, bool to_stderr = false);
// The same, writing nothing: the error line when the file is missing or
// cannot be read, empty when it was read.
std::string read_level_list_quietly(std::vector<C4>& codes);

// The level code read as a number (" 850" -> 850); 0 when it is none.
float level_number(const C4& level);

// Which derivation supplies a name, and with which variant.
enum class Source { kPressure, kTheta, kThetaE, kMoisture, kStored };
struct NamedSource {
    Source source = Source::kStored;
    int32_t variant = 0;
};
// The equivalent-potential-temperature names are recognised only where
// `with_thetae` is set.
NamedSource source_of(const C8& name, bool with_thetae);

// Outcome of fetching a field at a level: kOk with values; kNoValues leaves
// the points that need the level missing; kFailed ends the call with
// `status`.
enum class Fetch { kOk, kNoValues, kFailed };
struct FetchResult {
    Fetch kind = Fetch::kOk;
    FieldStatus status;
};

// The field `name` at `level` into `plane` (nx * ny values) from its
// source: pressure is the level's number, derivations go through the field
// routes (their statuses are passed on in `passed`, the values kept),
// stored fields through the reader (a missing one fails with its status).
FetchResult fetch_named(const C8& name, const NamedSource& src, std::span<float> plane, int32_t nx,
                        int32_t ny, const C4& level, int16_t hour, FieldStatus& passed);

// Per point: the index of the lower level of its enclosing pair (upper is
// the next index) or -1, and the weight of the upper level.
struct Placement {
    std::vector<int32_t> pair;
    std::vector<float> weight;
};

// Fills `out` with F_low + w (F_up - F_low) at every placed point and 9.9E31
// elsewhere (and where either value is missing). Each level is fetched at
// most once, and at most two planes are held. Returns the failing status of
// `fetch`, else kNoFailure.
FieldStatus
interpolate_pairs(const Placement& placed, int32_t levels, std::span<float> out,
                  const std::function<FetchResult(int32_t level, std::span<float>)>& fetch);

} // namespace nimbo::constlevels
