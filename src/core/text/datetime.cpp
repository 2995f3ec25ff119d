/*
 * Converts dates and times between text, packed integers and the five-integer form of year, month,
 * day, hour and minute, and moves them by minutes or days. TI_CTOI reads the text and TI_ITOC
 * writes it; TI_IDTM and TI_CDTM go through these two. Month lengths come from days_in_month and
 * two-digit years from widen_year, whose answer depends on the clock's current year. TI_STAN
 * builds on TI_FORM, which sets partial input into fixed columns so that the blanks can be filled
 * from a reference time.
 */
#include "core/text/datetime.h"

#include <algorithm>

#include "core/format/fortran_format.h"
#include "core/text/strings.h"
#include "core/text/textconv.h"
#include "kit/clock.h"

namespace nimbo {

namespace {

// Today's year, the one place the date routines read the clock.
int32_t current_year() {
    return utc_now().year;
}

bool valid_date(int32_t year, int32_t month, int32_t day) {
    return month >= 1 && month <= 12 && day >= 1 && day <= days_in_month(year, month);
}

// The checks of a five-integer time in the order of TI_CTOI: each failure
// overwrites the status.
nimbo::TimeStatus check_time(const Dttim& t, nimbo::TimeStatus st) {
    const auto [year, month, day, hour, minute] = t;
    if (month < 1 || month > 12)
        st = nimbo::kBadMonth;
    else if (day < 1 || day > days_in_month(year, month))
        st = nimbo::kBadDay;
    // Hour 24 and minute 60 pass. When hour and minute are both out of range the minute is the one
    // reported, and either replaces a month or day failure.
    if (hour < 0 || hour > 24)
        st = (minute < 0 || minute > 60) ? nimbo::kBadMinute : nimbo::kBadHour;
    else if (minute < 0 || minute > 60)
        st = nimbo::kBadMinute;
    return st;
}

// Shared by TI_ADDM and TI_SUBM: the count of minutes is never negative and sign gives the
// direction. On a failure out keeps its old value.
void add_minutes(const Dttim& in, int32_t minutes, Dttim& out, nimbo::TimeStatus& st, int sign) {
    if (minutes < 0) {
        st = nimbo::kNegativeMinutes;
        return;
    }
    int32_t year = 0;
    // Sets st to kNoFailure on success, so a status left from an earlier call does not survive.
    TI_YY24(in[0], year, st);
    if (st != nimbo::kNoFailure) return;
    const int32_t month = in[1], day = in[2];
    if (month < 1 || month > 12) {
        st = nimbo::kBadMonth;
        return;
    }
    if (day < 1 || day > days_in_month(year, month)) {
        st = nimbo::kBadDay;
        return;
    }
    int64_t days = minutes / 1440;
    // Splits the count into days, hours and minutes: 1500 minutes give 1 day, 25 - 24 = 1 hour and
    // 0 minutes. Hours and minutes then need at most one carry or borrow each.
    const int32_t hours = minutes / 60 - static_cast<int32_t>(days) * 24;
    const int32_t mins = minutes % 60;

    int32_t minute = in[4] + sign * mins;
    int32_t hour = in[3];
    if (minute >= 60) {
        minute -= 60;
        ++hour;
    } else if (minute < 0) {
        minute += 60;
        --hour;
    }
    hour += sign * hours;
    if (hour >= 24) {
        hour -= 24;
        ++days;
    } else if (hour < 0) {
        hour += 24;
        // days is a size without sign until step_days, so a borrow adds to it. 00:30 less 45
        // minutes gives minute -15, then 45, hour -1, then 23, and one day back.
        ++days;
    }
    int32_t y = year, m = month, d = day;
    step_days(y, m, d, sign * days);
    // A two-digit year in gives a two-digit year out, although the widened year was used for the
    // month lengths.
    out = {in[0] < 100 ? y % 100 : y, m, d, hour, minute};
}

} // namespace

void step_days(int32_t& year, int32_t& month, int32_t& day, int64_t days) {
    // An invalid date is left unchanged; the loops below rely on the day lying within its month.
    if (!valid_date(year, month, day)) return;
    while (days > 0) {
        const int32_t left = days_in_month(year, month) - day;
        if (days <= left) {
            day += static_cast<int32_t>(days);
            return;
        }
        // Uses up the rest of the month and the step onto the 1st. 30 January plus 5 has 1 day
        // left, so 3 remain from 1 February, giving 4 February.
        days -= left + 1;
        day = 1;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    while (days < 0) {
        if (-days < day) {
            day += static_cast<int32_t>(days);
            return;
        }
        // Going back by the whole day number lands on the last day of the month before. 3 March
        // 2023 less 5 leaves 2 to go from 28 February, giving 26 February.
        days += day;
        if (--month < 1) {
            month = 12;
            --year;
        }
        day = days_in_month(year, month);
    }
}

// Puts a two-digit year in the hundred years that end ten years after the current one. With the
// clock in 2024 the pivot is 2034, so 34 gives 2034 and 35 gives 1935. Other values come back as
// they are.
int32_t widen_year(int32_t yy) {
    if (yy < 0 || yy > 99) return yy;
    const int32_t pivot = current_year() + 10;
    int32_t year = pivot / 100 * 100 + yy;
    if (year > pivot) year -= 100;
    return year;
}

bool is_leap_year(int32_t year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int32_t days_in_month(int32_t year, int32_t month) {
    static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The 0 doubles as the bad-month signal that TI_DAYM tests and keeps the table index in range.
    if (month < 1 || month > 12) return 0;
    return kDays[month - 1] + (month == 2 && is_leap_year(year) ? 1 : 0);
}

} // namespace nimbo

using nimbo::Dttim;

void TI_DAYM(int32_t year, int32_t month, int32_t& days, nimbo::TimeStatus& st) {
    days = nimbo::days_in_month(year, month);
    st = days == 0 ? nimbo::kBadMonth : nimbo::kNoFailure;
}

void TI_YY24(int32_t year, int32_t& year_out, nimbo::TimeStatus& st) {
    st = nimbo::kNoFailure;
    // Years of three digits are refused as neither short nor full; a refused year is still copied
    // to year_out.
    if (year < 0 || (year >= 100 && year < 1000)) {
        st = nimbo::kBadYear;
        year_out = year;
        return;
    }
    year_out = nimbo::widen_year(year);
}

void TI_YYMD(int32_t date, int32_t& date_out, nimbo::TimeStatus& st) {
    int32_t year = 0;
    TI_YY24(date / 10000, year, st);
    // Only the year part changes: 240115 becomes 20240115 while 24 widens to 2024. On failure the
    // date is passed on unchanged.
    date_out = st == nimbo::kNoFailure ? year * 10000 + date % 10000 : date;
}

void TI_ITOJ(const std::array<int32_t, 3>& date, int32_t& year, int32_t& day_of_year,
             nimbo::TimeStatus& st) {
    const auto [y, month, day] = date;
    year = y;
    day_of_year = 0;
    st = nimbo::kNoFailure;
    if (month < 1 || month > 12) {
        st = nimbo::kBadMonth;
        return;
    }
    // Adds the lengths of the months before this one: 1 March 2024 is 1 + 31 + 29 = 61. The year
    // is used as given, without widening, to decide on the leap day.
    day_of_year = day;
    for (int32_t m = 1; m < month; ++m)
        day_of_year += nimbo::days_in_month(y, m);
}

void TI_CTOI(std::string_view text, Dttim& idtarr, nimbo::TimeStatus& st) {
    st = nimbo::kNoFailure;
    idtarr = {};
    int32_t n = 0;
    nimbo::TextStatus measured;
    ST_LSTR(text, n, measured);
    nimbo::ignore_status(measured); // counting the trailing blanks cannot fail
    text = text.substr(0, static_cast<std::size_t>(n));
    const std::size_t slash = text.find('/');
    std::string_view date_text, time_text;
    // Eleven characters are the least that hold six date digits, the slash and four time digits.
    // The eight-digit date below needs thirteen, hence its own test of n.
    if (n <= 10 || slash == std::string_view::npos) {
        st = nimbo::kBadDateText;
        return;
    }
    if (slash == 6) {
        date_text = text.substr(0, 6);
        time_text = text.substr(7, 4);
    } else if (slash == 8 && n > 12) {
        date_text = text.substr(0, 8);
        time_text = text.substr(9, 4);
    } else {
        st = nimbo::kBadDateText;
        return;
    }
    int32_t date = 0, time = 0;
    nimbo::TextStatus ier1, ier2;
    ST_NUMB(date_text, date, ier1);
    ST_NUMB(time_text, time, ier2);
    if (ier1 != nimbo::kNoFailure || ier2 != nimbo::kNoFailure) {
        st = nimbo::kBadDateText;
        return;
    }
    if (date < 0) {
        st = nimbo::kBadYear;
        return;
    }
    if (time < 0) {
        st = nimbo::kBadHour;
        return;
    }
    // 240115 and 630 split into month 1, day 15, hour 6 and minute 30; the year is filled in by
    // the next call.
    Dttim t = {0, date % 10000 / 100, date % 100, time / 100, time % 100};
    TI_YY24(date / 10000, t[0], st);
    st = nimbo::check_time(t, st);
    // idtarr was zeroed at the start and is set only here, so a failure leaves zeros and not a
    // half-read time.
    if (st == nimbo::kNoFailure) idtarr = t;
}

void TI_ITOC(const Dttim& idtarr, std::string& text, nimbo::TimeStatus& st) {
    st = nimbo::kNoFailure;
    text.clear();
    if (idtarr[0] % 100 < 0) st = nimbo::kBadYear;
    st = nimbo::check_time(idtarr, st);
    if (st != nimbo::kNoFailure) return;
    std::string date = nimbo::fmt_i((idtarr[0] % 100) * 10000 + idtarr[1] * 100 + idtarr[2], 6);
    std::string time = nimbo::fmt_i(idtarr[3] * 100 + idtarr[4], 4);
    // Three places are enough: with month and day at least 1 the date has three digits or more,
    // and a time of 0 has one. The year 2000 on 2 January gives 102, then "000102".
    for (int i = 0; i < 3; ++i) {
        if (date[i] == ' ') date[i] = '0';
        if (time[i] == ' ') time[i] = '0';
    }
    if (date[0] == '*' || time[0] == '*') {
        st = nimbo::kBadDateText;
        return;
    }
    text = date + "/" + time;
}

void TI_IDTM(std::string_view text, int32_t& date, int32_t& time, nimbo::TimeStatus& st) {
    Dttim t{};
    TI_CTOI(text, t, st);
    date = 0;
    time = 0;
    if (st != nimbo::kNoFailure) return;
    // The century is dropped, so 20240115/0630 gives 240115 and 630.
    date = (t[0] % 100) * 10000 + t[1] * 100 + t[2];
    time = t[3] * 100 + t[4];
}

void TI_CDTM(int32_t date, int32_t time, std::string& text, nimbo::TimeStatus& st) {
    const Dttim t = {date / 10000, date % 10000 / 100, date % 100, time / 100, time % 100};
    TI_ITOC(t, text, st);
}

void TI_CCNT(std::string_view text, std::string& century, nimbo::TimeStatus& st) {
    st = nimbo::kNoFailure;
    century.clear();
    // A slash in ninth place means an eight-digit date, whose first two characters are the century
    // and are copied as text.
    if (text.size() > 8 && text[8] == '/') {
        century.assign(text.substr(0, 2));
        return;
    }
    int32_t yy = 0;
    nimbo::TextStatus read;
    ST_NUMB(text.substr(0, std::min<std::size_t>(2, text.size())), yy, read);
    if (read != nimbo::kNoFailure || yy < 0) {
        st = nimbo::kBadDateText;
        return;
    }
    century = nimbo::fmt_i(nimbo::widen_year(yy) / 100, 2);
}

void TI_DTM4(std::string_view text, std::string& text_out, nimbo::TimeStatus& st) {
    st = nimbo::kNoFailure;
    int32_t n = 0;
    nimbo::TextStatus measured;
    ST_LSTR(text, n, measured);
    nimbo::ignore_status(measured); // counting the trailing blanks cannot fail
    const std::string_view t = text.substr(0, static_cast<std::size_t>(n));
    // A text already in the four-digit-year form passes through; otherwise the century is put in
    // front, making 240115/0630 into 20240115/0630.
    if (t.size() == 13 && t[8] == '/') {
        text_out.assign(t);
        return;
    }
    std::string century;
    TI_CCNT(t, century, st);
    text_out = st == nimbo::kNoFailure ? century + std::string(t) : std::string();
}

void TI_FORM(std::string_view text, std::string& text_out, nimbo::TimeStatus& st) {
    st = nimbo::kNoFailure;
    text_out.clear();
    std::string work;
    nimbo::TextStatus raised, measured;
    ST_LCUC(text.substr(0, std::min<std::size_t>(20, text.size())), work, raised);
    int32_t n = 0;
    ST_LSTR(work, n, measured);
    // Raising the case and counting the trailing blanks cannot fail.
    nimbo::ignore_status(raised);
    nimbo::ignore_status(measured);
    work.resize(static_cast<std::size_t>(n));
    if (work == "LAST") {
        text_out = work;
        return;
    }
    if (n == 0) {
        st = nimbo::kBadDateText;
        return;
    }
    std::string date, time;
    const std::size_t slash = work.find('/');
    if (slash == std::string::npos) {
        // Without a slash the whole input is the time, and the date columns come out blank.
        time = work;
    } else {
        date = work.substr(0, slash);
        time = work.substr(slash + 1);
    }
    const auto digits = [](const std::string& s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // An empty part passes the digit test, so either side of the slash may be missing.
    if (!digits(date) || !digits(time) || (date.size() > 6 && date.size() != 8) ||
        time.size() > 8) {
        st = nimbo::kBadDateText;
        return;
    }
    if (date.size() == 8) date.erase(0, 2);
    if (date.size() % 2 == 1) date.insert(date.begin(), '0');
    if (time.size() % 2 == 1) time.insert(time.begin(), '0');
    // The result has 15 characters: the date right-aligned in six, the slash, the time
    // left-aligned in eight. "5/6" becomes four blanks, "05/06" and six blanks.
    text_out =
        std::string(6 - date.size(), ' ') + date + "/" + time + std::string(8 - time.size(), ' ');
}

void TI_STAN(std::string_view text, std::string_view reference, std::string& text_out,
             nimbo::TimeStatus& st) {
    std::string form;
    TI_FORM(text, form, st);
    // The reference must not be a view of text_out, which is emptied here before the reference is
    // read.
    text_out.clear();
    if (st != nimbo::kNoFailure) return;
    if (form == "LAST") {
        text_out.assign(reference);
        return;
    }
    // Blank date and hour columns are taken from the same columns of the reference, which
    // therefore needs a two-digit year; blank minutes become zeros. "15/12" with reference
    // 240110/0000 gives 240115/1200 and four blanks.
    for (std::size_t i = 0; i < 9; ++i)
        if (form[i] == ' ') form[i] = i < reference.size() ? reference[i] : ' ';
    for (std::size_t i = 9; i < 11; ++i)
        if (form[i] == ' ') form[i] = '0';
    text_out = form;
}

void TI_ADDM(const Dttim& idtarr, int32_t minutes, Dttim& out, nimbo::TimeStatus& st) {
    nimbo::add_minutes(idtarr, minutes, out, st, +1);
}

void TI_SUBM(const Dttim& idtarr, int32_t minutes, Dttim& out, nimbo::TimeStatus& st) {
    nimbo::add_minutes(idtarr, minutes, out, st, -1);
}

void TI_ADDD(const Dttim& idtarr, Dttim& out, nimbo::TimeStatus& st) {
    // 1440 minutes are one day with no hours or minutes over, so only the date is moved for times
    // from 00:00 to 23:59.
    TI_ADDM(idtarr, 1440, out, st);
}

void TI_SUBD(const Dttim& idtarr, Dttim& out, nimbo::TimeStatus& st) {
    TI_SUBM(idtarr, 1440, out, st);
}

void IDAYMON(int32_t year, int32_t month, int32_t& days) {
    days = nimbo::days_in_month(year, month);
}

void YDDMY(int32_t yyddd, int32_t& day, int32_t& month, int32_t& year) {
    year = yyddd / 1000 % 100;
    const int32_t ddd = yyddd % 1000;
    int32_t before = 0;
    month = 12;
    for (int32_t m = 1; m <= 12; ++m) {
        const int32_t upto = before + nimbo::days_in_month(year, m);
        if (upto >= ddd) {
            month = m;
            break;
        }
        // Not advanced in December, so a day number past the year's end still counts from 1
        // December: 23366 gives day 366 - 334 = 32 of month 12.
        if (m < 12) before = upto;
    }
    // For 24060 January ends at 31 and February at 60, so the result is day 60 - 31 = 29 of month
    // 2.
    day = ddd - before;
}
