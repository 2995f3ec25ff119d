#include "planview/contour_config.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "core/console/run_outcome.h"
#include "core/format/fortran_format.h"
#include "core/state/panels.h"
#include "kit/messagebox.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "kit/trace.h"

namespace nimbo {
namespace {

constexpr std::size_t kColumns = 12; // what a line holds; the rest is ignored

// A configuration name stands for a file only as 1 to 10 letters, digits,
// "_" or "-": nothing else reaches the file name.
bool sound_name(std::string_view name) {
    if (name.empty() || name.size() > 10) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

// The configuration file of the current plot, line by line.
class ConfigFile {
  public:
    // Opens USER\<name>.DAT; false, after the log line and the box, when it
    // is not there (or the name cannot be a file's).
    bool open() {
        const std::string name = PNLBLK.contour_config.trimmed();
        std::string file = name + ".DAT";
        file.resize(20, ' ');
        const bool sound = sound_name(name);
        if (sound)
            in_.open(resolve("USER\\" + name + ".DAT"));
        else
            runlog::line("CONTOUR CONFIGURATION NAME REFUSED: " + name);
        if (in_.is_open()) return true;
        runlog::line("ERROR - CONTOUR CONFIGURATION FILE " + file + " NOT FOUND");
        const std::size_t mark = outcome::reason_mark();
        WMessageBox(kButtonsOk, kIconExclamation, 1, "ERROR - CONTOUR CONFIGURATION FILE NOT FOUND",
                    "Error");
        // The plot goes on in the default colours; the line has failed all
        // the same, as it did not draw what was asked: the run says which
        // file it missed in place of the box's words.
        outcome::forget_reasons(mark);
        outcome::failure(
            "ERROR - CONTOUR CONFIGURATION FILE " + name + " NOT FOUND - " +
            (sound
                 ? "THERE IS NO USER\\" + name + ".DAT"
                 : std::string("A CONFIGURATION NAME IS 1 TO 10 LETTERS, DIGITS, \"_\" OR \"-\"")) +
            " (\"NULL\" DRAWS IN THE DEFAULT COLOURS)");
        return false;
    }
    // The next line's first 12 columns; nothing at the end of the file.
    std::optional<std::string> raw() {
        std::string line;
        if (!std::getline(in_, line)) return std::nullopt;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kColumns) line.resize(kColumns);
        return line;
    }
    // The next line that is not a comment ("!" or a blank first); nothing
    // at the end of the file or at a "*" line.
    std::optional<std::string> next() {
        while (auto line = raw()) {
            if (is_end(*line)) return std::nullopt;
            if (!is_comment(*line)) return line;
        }
        return std::nullopt;
    }
    static bool is_end(std::string_view line) { return !line.empty() && line[0] == '*'; }
    static bool is_comment(std::string_view line) {
        return line.empty() || line[0] == '!' || line[0] == ' ' || line[0] == '\t';
    }

  private:
    FileReader in_;
};

// The first blank-delimited word of a text.
std::string_view first_word(std::string_view text) {
    const std::size_t b = text.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    const std::size_t e = text.find_first_of(" \t", b);
    return text.substr(b, e == std::string_view::npos ? e : e - b);
}

// An integer from the first word of a line, at most 3 characters of it.
int32_t integer_of(std::string_view line) {
    return IStringToInteger(first_word(line).substr(0, 3));
}

// Red, green and blue from the first three words of a line.
void colour_of(std::string_view line, int32_t& r, int32_t& g, int32_t& b) {
    int32_t* out[3] = {&r, &g, &b};
    for (int32_t* v : out) {
        const std::string_view w = first_word(line);
        *v = IStringToInteger(w.substr(0, 3));
        if (w.empty()) continue;
        line = line.substr(static_cast<std::size_t>(w.data() + w.size() - line.data()));
    }
}

// A real written as a mantissa and a whole exponent around the letter at
// `at`: at most 8 characters before it, at most 5 after.
float mantissa_exponent(std::string_view line, std::size_t at) {
    const std::string_view m = line.substr(0, std::min<std::size_t>(at, 8));
    const std::string_view e = line.substr(at + 1, 5);
    const double v = IStringToReal(m) * std::pow(10.0, IStringToInteger(e));
    return std::isfinite(v) && std::fabs(v) <= 3.4e38 ? static_cast<float>(v) : 0.0f;
}

// A real of a line: around an exponent letter within its first `within`
// characters, else the line as a plain number.
float real_of(std::string_view line, std::size_t within = kColumns) {
    const std::size_t at = line.find_first_of("Ee");
    if (at != std::string_view::npos && at < within) return mantissa_exponent(line, at);
    return IStringToReal(line);
}

// Opens the file of a gradient or pattern reader and reads its value range;
// false when the file is missing (kConfigNotFound) or ends before the range does.
bool open_with_range(const char* reader, ConfigFile& f, float& low, float& high,
                     nimbo::ContourConfigStatus& status) {
    trace(std::string(reader) + " start");
    status = kNoFailure;
    if (!f.open()) {
        status = kConfigNotFound;
        return false;
    }
    auto line = f.next();
    if (!line) return false;
    low = real_of(*line);
    line = f.next();
    if (!line) return false;
    high = real_of(*line);
    return true;
}

} // namespace
} // namespace nimbo

void GETGRADDATCFG(float& low, float& high, int32_t& red1, int32_t& green1, int32_t& blue1,
                   int32_t& red2, int32_t& green2, int32_t& blue2, nimbo::ContourConfigStatus& status) {
    using namespace nimbo;
    ConfigFile f;
    if (!open_with_range("GETGRADDATCFG", f, low, high, status)) return;
    auto line = f.next();
    if (!line) return;
    colour_of(*line, red1, green1, blue1);
    line = f.next();
    if (!line) return;
    colour_of(*line, red2, green2, blue2);
}

void GETPATDATCFG(float& low, float& high, nimbo::ContourConfigStatus& status) {
    using namespace nimbo;
    ConfigFile f;
    if (!open_with_range("GETPATDATCFG", f, low, high, status)) return;
    if (auto line = f.next()) PNLBLK.pattern_style = integer_of(*line);
}

void GETFILLDATCFG(int32_t& kind, int32_t& counter, int32_t& count, std::span<float> levels,
                   int32_t& scratch, nimbo::ContourConfigStatus& status) {
    using namespace nimbo;
    trace("GETFILLDATCFG start");
    status = kNoFailure;
    counter = 0;
    ConfigFile f;
    if (!f.open()) {
        status = kConfigNotFound;
        kind = 1;
        counter = 2;
        FILTAB.count = 2;
        count = 2;
        return;
    }
    auto line = f.next();
    if (!line) return;
    kind = integer_of(*line);
    if (!(line = f.next())) return;
    int32_t data = integer_of(*line);
    if (data > FilTab::kMax) {
        runlog::line(ListLine("GetFillDatCFG: DATA ENTRIES CUT TO") << FilTab::kMax);
        data = FilTab::kMax;
    }
    runlog::line(ListLine("GetFillDatCFG: NUMBER OF DATA ENTRIES = ") << data);
    if (!(line = f.next())) {
        count = data;
        return;
    }
    const int32_t colours = integer_of(*line);
    runlog::line(ListLine("GetFillDatCFG: NUMBER OF COLOR ENTRIES = ") << colours);
    FILTAB.count = std::min(colours, FilTab::kMax);
    // Whatever way the reading ends, the data count goes back to the caller.
    struct Back {
        int32_t& count;
        int32_t data;
        ~Back() { count = data; }
    } back{count, data};

    // Levels: comments before the first are skipped, a "!" after one ends
    // them. The exponent form only with the letter within the first
    // `colours` characters.
    const std::size_t within = colours < 1 ? 0 : static_cast<std::size_t>(colours);
    bool cut_logged = false;
    while ((line = f.raw())) {
        if (ConfigFile::is_end(*line)) return;
        if (line->starts_with('!') && counter > 0) break;
        if (ConfigFile::is_comment(*line)) continue;
        if (static_cast<std::size_t>(counter) >= levels.size()) {
            if (!cut_logged) runlog::line("GetFillDatCFG: FILL LEVELS BEYOND THE TABLE DROPPED");
            cut_logged = true;
            continue;
        }
        levels[static_cast<std::size_t>(counter++)] = real_of(*line, within);
    }
    if (!line) return;

    // Colours into FILTAB: blank and "!" lines before the first are
    // skipped, a "!" after one ends the file, a "*" anywhere marks the list
    // as cut.
    counter = 0;
    cut_logged = false;
    while ((line = f.raw())) {
        if (ConfigFile::is_end(*line)) {
            scratch = kConfigColoursCut;
            return;
        }
        if (line->starts_with('!') && counter > 0) return;
        if (ConfigFile::is_comment(*line)) continue;
        if (counter >= FilTab::kMax) {
            if (!cut_logged) runlog::line("GetFillDatCFG: COLOURS BEYOND THE TABLE DROPPED");
            cut_logged = true;
            continue;
        }
        const auto i = static_cast<std::size_t>(counter++);
        colour_of(*line, FILTAB.red[i], FILTAB.green[i], FILTAB.blue[i]);
    }
}

bool nimbo::has_config() {
    return PNLBLK.contour_config.trimmed() != "NULL";
}
