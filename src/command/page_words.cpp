// The page, picture, panel and area words of FLGSET.
#include <cctype>
#include <cmath>
#include <string>

#include "command/draw_routes.h"
#include "command/executor.h"
#include "command/flag_call.h"
#include "command/flag_words.h"
#include "command/shell_routes.h"
#include "command/statuses.h"
#include "command/words.h"
#include "core/console/followup.h"
#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/nav/coordtext.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "core/state/run_flags.h"
#include "graphics/colours.h"
#include "graphics/page_names.h"
#include "graphics/pages.h"
#include "graphics/pen.h"
#include "graphics/picture.h"
#include "graphics/records.h"
#include "graphics/statuses.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "maps/mapwindow.h"

namespace nimbo {
namespace {

constexpr float kUnread = 99.0f;
constexpr std::string_view kAreaForm =
    "AREA TAKES A LATITUDE, A LONGITUDE AND A SIZE, AS IN \"AREA 45N 10W 40\"";
// An area line is not cut into groups: what follows the size is no group
// of its own.
constexpr std::string_view kAreaAlone =
    "AREA TAKES A LATITUDE, A LONGITUDE AND A SIZE AND NOTHING AFTER THEM - AN AREA IS SET ON "
    "A LINE OF ITS OWN, OR LAST ON A LINE THAT DRAWS ON IT, AS IN \"TEMP 850 / AREA 45N 10W 40\"";

// The answer to a question shown behind "SAVE-->>" on text row 1.
C80 save_answer(std::string_view question) {
    WTVLMLN(1, "SAVE-->>" + std::string(question));
    C80 answer;
    nimbo::FollowupStatus status;
    GETCOMMAND(answer, status);
    nimbo::ignore_status(status); // an answer is always read
    return answer;
}

// Moves the map to the request (99 in all three when it was not read).
FlagStatus move_map(float lat, float lon, float size, FlagStatus result) {
    MODBLK.map_area = true;
    runlog::line(ListLine("FLGSET: FLAT,FLON,BLOWUP = ") << lat << lon << size);
    MapWindowStatus status;
    SETQCN(lat, lon, size, status);
    ignore_status(status); // the set-up hands back no failure
    MODBLK.map_area = false;
    // The line's own area: what opening said of the area kept for the file
    // is past.
    outcome::forget_notices(outcome::About::kMapArea);
    return result;
}

// A longitude outside 0..360 brought into the range of the current grid.
float grid_longitude(float lon) {
    if (KGDBLK.WAFSFLG > 0 || (lon >= 0 && lon <= 360)) return lon;
    const float t = 89.0f + NAVBLK.ALON11;
    if (t - lon > 360) lon += 360;
    if (t - lon < 0) lon -= 360;
    return lon;
}

// The request of "AREA lat lon size" (words 2 to 5 with their delimiters)
// or "ASTN station [size]"; false when it cannot be read.
bool area_request(const FlagCall& c, float& lat, float& lon, float& size) {
    if (c.first() == "AREA") {
        std::string text;
        for (int32_t k = 2; k <= 5; ++k) {
            text += c.at(k).view();
            text += c.delim_at(k);
        }
        C90 line(text);
        float v[3] = {};
        char status = '1';
        IN2RL(line, 3, v, status);
        lat = v[0];
        lon = v[1];
        size = v[2];
        return status == '0';
    }
    StationLookupStatus found;
    draw_routes().stltln(C8(c.at(2).view().substr(0, 8)), lat, lon, found);
    if (found != kNoFailure) return false;
    const std::string size_text = c.at(3).blank() ? FLGBLK.station_area.str() : c.at(3).str();
    char status = '1';
    DEG2RL(-5, size_text, ' ', 1, size, status);
    return status == '0';
}

// Why an area that was read cannot be drawn: a number that is none, a
// latitude beyond a pole, a longitude beyond a circle either way, a
// negative size (0 is the whole grid) or one beyond the globe (a map of the
// whole globe is about 230 degrees high); empty when it can.
std::string impossible_area(float lat, float lon, float size) {
    if (!std::isfinite(lat) || !std::isfinite(lon) || !std::isfinite(size))
        return "A LATITUDE, A LONGITUDE AND A SIZE MUST EACH BE A NUMBER";
    if (std::fabs(lat) > 90) return "A LATITUDE LIES FROM -90 (90S) TO 90 (90N)";
    if (std::fabs(lon) > 360) return "A LONGITUDE LIES FROM -360 TO 360 (WEST POSITIVE)";
    if (size < 0) return "THE SIZE IS A NORTH-SOUTH DISTANCE IN DEGREES (0 SHOWS THE WHOLE GRID)";
    if (size > 360)
        return "THE SIZE IS A NORTH-SOUTH DISTANCE IN DEGREES: ONE ABOVE 360 REACHES BEYOND THE "
               "GLOBE (0 SHOWS THE WHOLE GRID)";
    return {};
}

// Why the words of an AREA line that did not read are no area: a word that
// is no number (a hemisphere letter after it aside), three numbers that
// cannot be drawn, or words after an area; empty for words of another form.
std::string unread_area(const FlagCall& c) {
    const bool more = !c.at(5).blank() || c.delim_at(4) == '&' || c.delim_at(4) == '/';
    float v[3] = {};
    for (int32_t k = 2; k <= 4; ++k) {
        std::string w = c.at(k).trimmed();
        if (w.size() > 1 && std::string_view("NSEW").find(w.back()) != std::string_view::npos)
            w.pop_back();
        bool ok = false;
        v[k - 2] = IStringToReal(w, &ok);
        if (!ok)
            return more ? std::string()
                        : "A LATITUDE, A LONGITUDE AND A SIZE MUST EACH BE A NUMBER";
    }
    const std::string why = impossible_area(v[0], v[1], v[2]);
    return why.empty() && more ? std::string(kAreaAlone) : why;
}

// An area request refused with its reason on the message line and in the
// run's reasons. `unread`: words that did not read, with which the map is
// moved as an unreadable request moves it (99 in all three: it keeps its
// area), the line failing; else nothing is moved.
nimbo::FlagStatus refuse_area(const FlagCall& c, std::string_view why, bool unread) {
    std::string said = "AREA";
    for (int32_t k = 2; !c.at(k).blank(); ++k) {
        said += " " + c.at(k).trimmed();
        if (c.delim_at(k) == '&' || c.delim_at(k) == '/') said += std::string(" ") + c.delim_at(k);
    }
    said += " REFUSED - " + std::string(why);
    runlog::line("FLGSET: " + said);
    C78 message(said.substr(0, 78));
    WTVLMMSG(message, "", 0, 0);
    if (!unread) {
        outcome::reason(said);
        return kFlagFailed;
    }
    outcome::failure(said);
    return move_map(kUnread, kUnread, kUnread, kFlagStop);
}

// SAVE as the group's first word: the page name by the print option, then
// the page started. Result 900 when no name comes.
nimbo::FlagStatus save_page(FlagCall& c) {
    C4 name;
    const C10& second = c.at(2);
    const char option = PAGOPT.option;
    if (option == 'D') {
        PageFileStatus status;
        AUTONAM(name, status);
        if (status != kNoFailure) return kFlagFailed;
    } else if (option == 'P' && second.blank()) {
        name = C4(save_answer(" --Input 4 character file name or [Enter]                 "
                              "to quit after command:")
                      .view()
                      .substr(0, 4));
    } else if (option != 'S' || !second.blank()) {
        name = C4(second.view().substr(0, 4));
    }
    name = name.upper();
    if (name.blank()) return kFlagFailed;
    if (!page_name_allowed(name.view())) {
        WTVLMLN(1, "ERROR - PAGE NAME NOT ALLOWED");
        return kFlagFailed;
    }
    DRWPAG(name);
    if (c.index == 1 || c.ngrid == 0) return kFlagStop;
    c.consumed = 1;
    return kFlagHandled;
}

// SAVS as the group's first word: the picture saved under the words after
// it, each cut to nine characters and its delimiter, and the whole group
// blanked.
nimbo::FlagStatus save_picture(FlagCall& c) {
    std::string name;
    // A name with a folder in it is refused as the user wrote it: the
    // words keep it cut at its slashes.
    const std::string line = LINE_AS_WRITTEN.trimmed();
    const std::size_t at = C10(line.substr(0, 4)).upper() == "SAVS" ? 4 : std::string::npos;
    const std::string written =
        at == std::string::npos ? std::string() : C555(line.substr(at)).left_justified().trimmed();
    if (written.find_first_of("/\\") != std::string::npos) {
        name = written;
    } else if (!c.at(2).blank()) {
        for (int32_t k = 1; name.size() < 90; ++k) {
            name += c.delim_at(k);
            name += c.at(k + 1).view().substr(0, 9);
        }
        name.resize(80);
    } else {
        name = save_answer(" --Input file name or [Enter]                 to quit after command:")
                   .str();
    }
    if (name.find_first_not_of(' ') != std::string::npos)
        SAVEBMP(name);
    else if (AUTFLG) // nobody answers the question: nothing is saved
        outcome::failure("SAVS NEEDS THE PICTURE'S NAME AFTER IT, AS IN \"SAVS HGHT500\" - "
                         "NOTHING SAVED");
    for (C10& w : c.words)
        w.clear();
    for (char& d : c.delims)
        d = ' ';
    return kFlagStop;
}

// Shows the page the word names, on a new plot when no overlay is up.
void show_page(std::string_view name) {
    if (OVLCNT == 0) PLOTS();
    PageFileStatus status;
    SEEPAG(C4(name.substr(0, 4)).upper(), status);
    // A page not shown has had its pause: the line goes on either way.
    ignore_status(status);
}

// The page name of a word followed by ";": the line cutter keeps the ";"
// in the word ("ABCD;"); a list built otherwise may hold it as the
// delimiter. Empty when the word is no such name.
std::string_view shown_name(const FlagCall& c) {
    const std::string_view w = c.word().view().substr(0, c.word().len_trim());
    if (c.delim_at(c.index) == ';') return w;
    if (w.size() >= 2 && w.back() == ';' && w.find(';') == w.size() - 1)
        return w.substr(0, w.size() - 1);
    return {};
}

// The panel words; 4PNL gives back the last panel as the word index when
// it builds the layout.
nimbo::FlagStatus panel_word(FlagCall& c) {
    const C10& w = c.word();
    if (w == "WIN1" || w == "WIN2" || w == "WIN3" || w == "WIN4") {
        shell_routes().choose_panel(w[3] - '0');
    } else if (w == "4PNL") {
        if (PNLBLK.panels != 4) {
            shell_routes().four_panel_layout();
            c.index = 4;
        }
    } else if (w == "1PNL") {
        shell_routes().one_panel_layout();
    } else {
        return nimbo::kNoFailure;
    }
    return kFlagHandled;
}

} // namespace

FlagStatus area_words(FlagCall& c) {
    if (!(c.first() == "AREA") && !(c.first() == "ASTN")) {
        PNLBLK.view = 'M';
        return move_map(kUnread, kUnread, kUnread, kFlagFailed);
    }
    float lat = kUnread, lon = kUnread, size = kUnread;
    if (area_request(c, lat, lon, size)) {
        if (const std::string why = impossible_area(lat, lon, size); !why.empty())
            return refuse_area(c, why, false);
        lon = grid_longitude(lon);
    } else {
        if (c.first() == "AREA" && !c.at(2).blank()) {
            const std::string why = unread_area(c);
            return refuse_area(c, why.empty() ? kAreaForm : why, true);
        }
        lat = lon = size = kUnread;
    }
    // The map drawn anew is a new picture with nothing on it: a group of
    // the line laid over it ("TEMP 850 / AREA 40 100 20") is its first, as
    // a group that drew nothing gives back its place among the overlays.
    EXCBLK.overlay_at_entry = -1;
    return move_map(lat, lon, size, kFlagStop);
}

FlagStatus page_words(FlagCall& c) {
    const C10& w = c.word();
    const int32_t i = c.index;
    if (c.first() == "SAVE" && (i == 1 || i == 2)) return save_page(c);
    if (w == "SAVM" && i == 1) return kFlagHandled;
    if (w == "SAVE" || w == "SAVM") return kFlagFailed;
    if (c.first() == "SAVS") return save_picture(c);
    if (w == "ENDS" || w == "ENDM") {
        DRWSTP();
        const char o = PAGOPT.option;
        return w == "ENDS" && o != 'S' && o != 'D' && o != 'P' ? kFlagFailed : kFlagHandled;
    }
    if (w == "REST") return kFlagFailed;
    if (i >= 2 && c.at(i - 1) == "REST") {
        show_page(w.view());
        if (i == 2 && c.ngrid == 0) return kFlagStop;
        c.consumed = 1;
        return kFlagHandled;
    }
    if (const std::string_view name = shown_name(c); !name.empty()) {
        show_page(name);
        return kFlagHandled;
    }
    if (w == "ERAS") {
        CLRSCRN();
        return kFlagHandled;
    }
    if (w == "BKWT") {
        BLKWHT();
        return kFlagStop;
    }
    return panel_word(c);
}

} // namespace nimbo
