// What a GRIB message says of the field it holds, read from its ecCodes
// handle in the terms the converter stores: the parameter key and level
// that the table looks up, the precision of its packing, what it is over
// a time and the ensemble member it is.
#pragma once

#include <string>

#include "gribtable.h"

typedef struct grib_handle codes_handle;

namespace nimbo::converters {

// A key's value, or `fallback` where the message has none.
long get_long(codes_handle* h, const char* key, long fallback = 0);
// A key's text, empty where the message has none.
std::string get_string(codes_handle* h, const char* key);

// The parameter ("0.0.0" of a GRIB2 message, with ":p" for a
// probability; "2.11" of a GRIB1 message: table and number) and the level
// of a message's field, as the table names them.
struct FieldKey {
    int edition = 0;
    std::string key;
    GribLevel at;
};
FieldKey field_key(codes_handle* h);

// The step of a message's packing (0 for values stored as reals); of a
// packing of values in `bits` bits, binary and decimal scale factors E and D.
double packing_step(codes_handle* h);
double packing_step(long bits, long E, long D);
// Why a message's packing cannot give values a field can hold (empty
// where it can); of a packing of reference value R.
std::string packing_error(codes_handle* h);
std::string packing_error(double R, long E, long D, long bits);
// The forecast time of a message's field in hours from the run: its first
// and last hour (one for a field at one time), -1 where ecCodes gives none;
// or why it cannot be stored at an hour: a time in a unit of its own
// (minutes, seconds) that is no whole number of hours, named in that unit
// and in minutes (ecCodes gives such a time in hours as its count in the
// message's unit: 90 minutes as hour 90). The handle's steps are left in
// hours.
struct ForecastHours {
    long first = -1, last = -1;
    std::string refusal;
};
ForecastHours forecast_hours(codes_handle* h);
// What a field processed over a time is ("an average over hours 0-5"),
// empty for a field as it stands at its hour; `another_quantity` where the
// processing makes something else of the field than a value of it (a
// difference, a variance, a standard deviation, a root mean square ...):
// never stored under the field's name. An average, an accumulation, a
// maximum or a minimum over the time is of the field's own kind, and so is
// a processing the message leaves unsaid.
struct OverTime {
    std::string what;
    bool another_quantity = false;
};
OverTime processing_over_time(codes_handle* h);
// The same of a GRIB2 field from its words: its statistical processing
// (255 for none), ecCodes' kind of step (empty where unknown) and its
// first and last hour.
OverTime grib2_over_time(long statistical, const std::string& step_type, long first, long last);
// The ensemble member a message holds, -1 for none.
long ensemble_member(codes_handle* h);
// The perturbation number a message's local section or template gives it
// (0 to 9999), -1 for none: a member where ensemble_member says so; where
// it does not (a local section of ECMWF's that labels every forecast, and
// counts no ensemble), two of one run that differ in it are two members.
long perturbation_label(codes_handle* h);

} // namespace nimbo::converters
