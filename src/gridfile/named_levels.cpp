#include "gridfile/named_levels.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/format/fortran_format.h"
#include "gridfile/statuses.h"
#include "kit/runlog.h"
#include "kit/trace.h"

using namespace nimbo;

namespace {

constexpr int kMaxNames = 19;
constexpr std::size_t kBlankedNames = 1000;

// The next record, blank-padded to 80 columns (a carriage return dropped).
bool next_record(std::istream& in, std::string& rec) {
    if (!std::getline(in, rec)) return false;
    if (!rec.empty() && rec.back() == '\r') rec.pop_back();
    if (rec.size() < 80) rec.resize(80, ' ');
    return true;
}

// An integer of the columns [first, first + width), blanks read as 0 the
// way a fixed-column read takes them; false when it holds no number.
bool column_integer(const std::string& rec, std::size_t first, std::size_t width, int32_t& value) {
    std::string digits;
    for (char c : rec.substr(first, width))
        if (c != ' ') digits += c;
    value = 0;
    if (digits.empty()) return true;
    std::size_t k = 0;
    bool negative = false;
    if (digits[0] == '+' || digits[0] == '-') negative = digits[k++] == '-';
    if (k == digits.size()) return false;
    for (; k < digits.size(); ++k) {
        if (digits[k] < '0' || digits[k] > '9') return false;
        value = value * 10 + (digits[k] - '0');
    }
    if (negative) value = -value;
    return true;
}

// A name stays when one of its characters is a digit 1-9 or a capital.
bool names_a_level(const C4& name) {
    return std::any_of(name.c.begin(), name.c.end(),
                       [](char c) { return (c >= '1' && c <= '9') || (c >= 'A' && c <= 'Z'); });
}

// Writes the items after the lead, 25 to a line.
void log_items(std::string lead, std::span<const std::string> items) {
    std::string out = std::move(lead);
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k > 0 && k % 25 == 0) {
            runlog::line(out);
            out.clear();
        }
        out += " " + items[k];
    }
    runlog::line(out);
}

ListLineStatus read_levels(std::istream& in, int16_t& nplvl, std::span<C4> levels) {
    std::fill_n(levels.begin(), std::min(levels.size(), kBlankedNames), C4());
    std::string rec;
    if (!next_record(in, rec)) return kListLineEnded;
    int32_t count = 0;
    if (!column_integer(rec, 0, 2, count)) return kListLineNotANumber;
    nplvl = static_cast<int16_t>(count);
    // A longer list runs into the next line, whose count column meets a name.
    if (count > kMaxNames) return kListLineBadLayout;
    std::vector<std::string> names;
    for (int32_t k = 0; k < count; ++k) {
        C4& name = levels[static_cast<std::size_t>(k)];
        name = C4(std::string_view(rec).substr(2 + 4 * static_cast<std::size_t>(k), 4));
        if (!names_a_level(name)) name = " SFC";
        names.push_back(name.str());
    }
    log_items((ListLine("NPLVL,PLVL= ") << nplvl).str(), names);
    return kNoFailure;
}

ListLineStatus read_hours(std::istream& in, int16_t& ntim, std::span<int16_t, 19> hours,
                          int16_t& tinc) {
    std::string rec;
    if (!next_record(in, rec)) return kListLineEnded;
    int32_t value = 0;
    if (!column_integer(rec, 0, 2, value)) return kListLineNotANumber;
    const int32_t count = value;
    for (std::size_t k = 0; k < hours.size(); ++k) {
        if (!column_integer(rec, 2 + 4 * k, 4, value)) return kListLineNotANumber;
        hours[k] = static_cast<int16_t>(value);
    }
    if (!column_integer(rec, 78, 2, value)) return kListLineNotANumber;
    // The list has room for 19 hours; a larger count would send its readers
    // past the end.
    ntim = static_cast<int16_t>(std::clamp(count, 0, kMaxNames));
    tinc = static_cast<int16_t>(value < 2 ? 1 : value);
    std::vector<std::string> items;
    for (int32_t k = 0; k < ntim; ++k)
        items.push_back(fmt_i(hours[static_cast<std::size_t>(k)], 4));
    log_items("NTIM,TINC,TIM=" + fmt_i(ntim, 3) + fmt_i(tinc, 3), items);
    return kNoFailure;
}

} // namespace

void RDPLTM(int32_t mode, std::istream& in, int16_t& nplvl, std::span<C4> levels, int16_t& ntim,
            std::span<int16_t, 19> hours, int16_t& tinc, ListLineStatus& status) {
    trace((ListLine("rdpltm start ") << mode).str());
    status = kNoFailure;
    if (mode != 2) status = read_levels(in, nplvl, levels);
    if (status == kNoFailure && mode != 1) status = read_hours(in, ntim, hours, tinc);
    if (status != kNoFailure && status != kListLineEnded)
        runlog::line("rdpltm: FILE READ ERROR...");
    if (status == kNoFailure) trace((ListLine("rdpltm end ") << ntim).str());
}
