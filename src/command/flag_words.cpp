#include "command/flag_words.h"

#include <array>
#include <fstream>
#include <string>
#include <string_view>

#include "core/nav/records.h"
#include "gridfile/named_levels.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "sections/records.h"

using namespace nimbo;

namespace {

// "XLVL name": the sections' levels from USER\<name>.LVL. The level source
// becomes 10 whether or not the file reads; a list that does not read is
// left as it was.
void user_level_list(const C4& name) {
    MODBLK.level_word = name;
    const std::string file = name.str() + ".LVL";
    runlog::line("XLVL " + name.str() + " USER\\" + file);
    LVLBLK.LVLSRC = 10;
    const auto path = resolve_inside("USER", file);
    std::ifstream in;
    if (path) in.open(*path);
    int32_t iostat = -1;
    if (in) {
        int16_t ntim = 0, tinc = 0;
        std::array<int16_t, 19> hours{};
        RDPLTM(1, in, LVLBLK.NPLVL, LVLBLK.PLVL, ntim, hours, tinc, iostat);
    }
    if (iostat != 0)
        runlog::line("FLGSET: READ ERROR ON USER\\" + file + " STATUS " + std::to_string(iostat));
}

// "SC" or "DM", then "L", "+", "-" or "0", then a digit: the format of
// printed values ("SCL0" in the section set-up lines).
bool value_format_word(const C10& w) {
    const std::string_view v = w.view();
    return (v.starts_with("SC") || v.starts_with("DM")) &&
           std::string_view("L+-0").find(v[2]) != std::string_view::npos && v[3] >= '0' &&
           v[3] <= '9' && v.substr(4).find_first_not_of(' ') == std::string_view::npos;
}

} // namespace

void FLGSET(GrdStk&, int32_t, int32_t, int16_t&, std::span<C10> words, std::span<char>,
            int32_t& index, int32_t& consumed, int32_t& result, int32_t) {
    consumed = 0;
    result = 0;
    if (index < 1 || index > static_cast<int32_t>(words.size())) return;
    const C10& w = words[static_cast<std::size_t>(index - 1)];
    MODBLK.all_levels = false;
    if (w == "EAVG" || w == "EVAR" || w == "ESTD") {
        result = kFlagHandled;
    } else if (w == "ALVL") {
        MODBLK.all_levels = true;
        result = kFlagHandled;
    } else if (value_format_word(w)) {
        result = kFlagHandled;       // accepted; the printed values keep their format
    } else if (words[0] == "ULVL") { // first-word words, whichever word is current
        LVLBLK.LVLSRC = 1;
        result = kFlagStop;
    } else if (words[0] == "XLVL") {
        user_level_list(words.size() > 1 ? C4(words[1].view().substr(0, 4)) : C4());
        result = kFlagStop;
    }
}
