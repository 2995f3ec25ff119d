/*
 * Converts grid times between text, three integers (YYMMDD date, HHMM time, forecast code) and the
 * folded pair of integers. The code is kind x 100000 + HHHMM, with kinds 0 to 3 for A, F, G and I.
 * Reading a text builds the code first, then the date and time, and turns a valid time into its
 * initial time last. Three zeros stand for a blank time. The last text read is kept between calls.
 */
#include "gempak/tg_time.h"

#include <algorithm>

#include "core/format/fixed_text.h"
#include "core/text/datetime.h"
#include "core/text/strings.h"
#include "gempak/dm/tables.h"

using nimbo::Grdtim;

void TG_IFTM(std::string_view type, std::string_view forecast, int32_t& code,
             nimbo::GempakStatus& st) {
    code = 0;
    st = nimbo::kNoFailure;
    int32_t length = 0;
    nimbo::TextStatus text_st;
    ST_LSTR(forecast.substr(0, std::min<std::size_t>(8, forecast.size())), length, text_st);
    // A blank forecast gives code 0 before the type is looked at, so any type letter passes here.
    if (length == 0) return;
    if (length > 5) {
        st = nimbo::kTgBadForecastType;
        return;
    }
    int32_t number = 0;
    ST_INTG(forecast.substr(0, static_cast<std::size_t>(length)), number, text_st);
    if (text_st != nimbo::kNoFailure) {
        st = nimbo::kTgBadForecastNumber;
        return;
    }
    // Up to three digits are whole hours, more are hours and minutes: "12" becomes 1200, while
    // "02430" stays 2430, which with F gives 102430.
    if (length <= 3) number *= 100;
    int32_t kind = 0;
    switch (type.empty() ? ' ' : type[0]) {
    case 'A':
        kind = 0;
        break;
    case 'F':
        kind = 1;
        break;
    case 'G':
        kind = 2;
        break;
    case 'I':
        kind = 3;
        break;
    default:
        st = nimbo::kTgBadForecastType;
        return;
    }
    code = kind * 100000 + number;
}

// Subtracts the forecast from the valid time, borrowing an hour for negative minutes and days for
// negative hours. {950102, 600, 101200} gives hour 6 - 12 = -6, so 18 on the day before: {950101,
// 1800, 101200}. The result is of kind F whatever the kind of the input.
void TG_VTOF(const Grdtim& valid, Grdtim& initial, nimbo::GempakStatus& st) {
    st = nimbo::kNoFailure;
    const int32_t forecast = valid[2] % 100000;
    const int32_t fh = forecast / 100, fm = forecast % 100;
    int32_t hour = valid[1] / 100, minute = valid[1] % 100 - fm;
    if (minute < 0) {
        minute += 60;
        --hour;
    }
    hour -= fh;
    nimbo::Dttim day = {valid[0] / 10000, valid[0] % 10000 / 100, valid[0] % 100, 0, 0};
    while (hour < 0) {
        hour += 24;
        nimbo::Dttim before{};
        nimbo::TimeStatus ier;
        TI_SUBD(day, before, ier);
        if (ier == nimbo::kNoFailure) day = before;
    }
    initial = {(day[0] % 100) * 10000 + day[1] * 100 + day[2], hour * 100 + minute,
               100000 + forecast};
}

void TG_CTOI(std::string_view text, Grdtim& intdtf, nimbo::GempakStatus& st) {
    // The last text converted and its result, kept for the whole run.
    // The last text and its time (`last_text`, `last_result`, `have_last`),
    // asked again: needs no reset.
    static nimbo::C20 last_text;
    static Grdtim last_result{};
    static bool have_last = false;

    const nimbo::C20 t(text);
    st = nimbo::kNoFailure;
    // The kept result is replaced only after a full success, so a bad text is parsed again and
    // gives its failure again.
    if (have_last && t == last_text) {
        intdtf = last_result;
        return;
    }
    if (t.blank()) {
        intdtf = {0, 0, 0};
        return;
    }
    // Places 0 to 10 hold the date and time, place 11 the type letter, and the forecast starts at
    // 12.
    char letter = t[11];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    const bool valid_time = letter == 'V';
    // V has no kind of its own: it is coded as F, then the time is moved back by the forecast
    // below.
    if (valid_time) letter = 'F';
    int32_t code = 0;
    TG_IFTM(std::string_view(&letter, 1), t.view().substr(12), code, st);
    if (st != nimbo::kNoFailure) return;
    Grdtim result{0, 0, code};
    nimbo::TimeStatus text_st;
    TI_IDTM(t.view().substr(0, 11), result[0], result[1], text_st);
    if (text_st != nimbo::kNoFailure) {
        st = nimbo::kTgBadTime;
        return;
    }
    if (valid_time) TG_VTOF(Grdtim(result), result, st);
    intdtf = result;
    last_text = t;
    last_result = result;
    have_last = true;
}

void TG_CFTM(int32_t code, std::string& type, std::string& forecast, nimbo::GempakStatus& st) {
    type.clear();
    forecast.clear();
    st = nimbo::kNoFailure;
    if (code < 0) {
        st = nimbo::kTgBadForecastNumber;
        return;
    }
    const int32_t kind = code / 100000;
    if (kind > 3) {
        st = nimbo::kTgBadForecastType;
        return;
    }
    type = std::string(1, "AFGI"[kind]);
    std::string digits;
    nimbo::TextStatus text_st;
    // Putting 100000 in place of the kind keeps the leading zeros, and the extra 1 is then erased:
    // 101200 gives "01200", shortened to "012" as its minutes are 0, while 102430 gives "02430".
    ST_INCH(code - kind * 100000 + 100000, digits, text_st);
    st = nimbo::handed_on<nimbo::GempakStatus>(text_st); // the text's status is the code's
    digits.erase(0, 1);
    forecast = code % 100 == 0 ? digits.substr(0, 3) : digits;
}

void TG_ITOC(const Grdtim& intdtf, std::string& text, nimbo::GempakStatus& st) {
    text.clear();
    st = nimbo::kNoFailure;
    if (intdtf == Grdtim{0, 0, 0}) return;
    nimbo::TimeStatus text_st;
    TI_CDTM(intdtf[0], intdtf[1], text, text_st);
    if (text_st != nimbo::kNoFailure) {
        st = nimbo::kTgBadTime;
        return;
    }
    // Code 0 writes no type, so a time read with "A000" comes back as date and time alone.
    if (intdtf[2] == 0) return;
    std::string type, forecast;
    TG_CFTM(intdtf[2], type, forecast, st);
    if (st == nimbo::kNoFailure) text += type + forecast;
}

void TG_FTOI(const std::array<int32_t, 2>& pair, Grdtim& intdtf, nimbo::GempakStatus& st) {
    st = nimbo::kNoFailure;
    const auto [a, b] = pair;
    if (a == nimbo::dm::kImiss && b == nimbo::dm::kImiss) {
        st = nimbo::kTgNoTime;
        return;
    }
    if (a == nimbo::dm::kImiss) {
        intdtf = {nimbo::dm::kImiss, b, 0};
    } else if (a > 99999999) {
        // MMDDYYHHMM
        intdtf = {(a / 10000) * 10000 - (a / 1000000) * 999999, a % 10000, b};
    } else {
        intdtf = {a, b, 0};
    }
}

void TG_ITOF(const Grdtim& intdtf, std::array<int32_t, 2>& pair, nimbo::GempakStatus& st) {
    st = nimbo::kNoFailure;
    const auto [date, time, code] = intdtf;
    if (code == 0) {
        pair = {date, time};
        return;
    }
    // The month and day go in front of the year: 950102 at 600 folds to 102950600. With a
    // two-digit year the largest value, 1231992359, still fits 32 bits.
    const int64_t folded = int64_t{date % 10000} * 1000000 + int64_t{date / 10000} * 10000 + time;
    pair = {static_cast<int32_t>(folded), code};
}
