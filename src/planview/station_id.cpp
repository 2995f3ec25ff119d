// "STID" and "STIDU": station identifiers at their map positions, from the
// station tables or the user's own list, or from the observation file of
// the open data file.
#include <string>

#include "core/console/run_outcome.h"
#include "core/state/panels.h"
#include "core/state/request.h"
#include "graphics/colours.h"
#include "graphics/fill.h"
#include "graphics/label_layout.h"
#include "graphics/records.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "kit/trace.h"
#include "planview/observation_file.h"
#include "planview/records.h"
#include "planview/station_model.h"
#include "planview/station_table.h"
#include "planview/stations.h"

namespace nimbo {
namespace {

struct Labeller {
    bool test = true; // off with the full-grid switch

    // Writes the label unless its position is off the plot or, while the
    // test is on, its text would overlap a label the picture holds (an
    // identifier written before, a contour label, the map's) or reach into
    // the title rows. A 15-pixel box around the station alone let five
    // characters run into the next ("PATWPABI"); the text's own box is
    // tested, and cleared of the field's lines under it.
    void place(float lat, float lon_east, std::string_view label) {
        float x = 0, y = 0, px = 0, py = 0;
        if (!station_plot(lat, -lon_east, x, y) || !plot_pixel(x, y, px, py)) return;
        const std::string_view text = label.substr(0, 5);
        if (test) {
            int32_t w = 0, h = 0;
            text_extent_pixels(text, w, h);
            const auto W = static_cast<float>(PNLBLK.width), H = static_cast<float>(PNLBLK.height);
            const PixelBox box{x * W - 1, y * H - static_cast<float>(h), x * W + w + 1, y * H + 1};
            const PixelBox area = label_area();
            if (box.x0 < area.x0 || box.x1 > area.x1 || box.y0 < area.y0 || box.y1 > area.y1 ||
                LABEL_BOARD.any_box_meets(box.grown(2)))
                return;
            LABEL_BOARD.add_box(box);
            clear_label_box(box);
        }
        IGrCharOut(x, y, text);
    }
    // At the position whatever it overlaps.
    static void place_always(float lat, float lon_east, std::string_view label) {
        float x = 0, y = 0;
        if (station_plot(lat, -lon_east, x, y)) IGrCharOut(x, y, label.substr(0, 5));
    }
};

// One table: every record with an identifier; in the prime table a US
// identifier of four characters that does not begin with K and holds a
// digit is left out. A record that does not read ends the overlay: false.
bool table_labels(std::string_view name, bool prime, Labeller& l) {
    StationTableReader table(name);
    if (!table.is_open()) {
        runlog::line("STATIONID: STATION LIST NOT FOUND " + std::string(name));
        return true;
    }
    std::string line;
    StationRecord r;
    for (long n = 0; n < 1000000 && table.next(line); ++n) {
        if (!read_station_record(line, r)) return false;
        if (r.id.blank()) continue;
        const std::string id = r.id.trimmed();
        if (prime && r.id[0] != 'K' && r.id[0] != ' ' && id.size() == 4 && r.country == "US" &&
            id.find_first_of("0123456789") != std::string::npos)
            continue;
        l.place(r.lat, r.lon, r.id.view());
    }
    return true;
}

bool list_name_ok(const std::string& name) {
    if (name.empty() || name.size() > 10) return false;
    for (const char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-'))
            return false;
    return true;
}

void custom_labels(Labeller& l) {
    const std::string name = STIDU_LIST.trimmed();
    const std::string file = "USER\\" + name + ".DAT";
    if (!list_name_ok(name) || !StationTableReader(file).is_open()) {
        runlog::line("ERROR - CUSTOM STATION ID FILE CONFIGURATION FILE " + file + " NOT FOUND");
        // Nothing is written: the line says what the word needs.
        if (name.empty())
            outcome::failure("STIDU NEEDS THE NAME OF A STATION LIST AFTER IT, USER\\<NAME>.DAT "
                             "IN THE LINES OF DATA\\STNID.DAT, AS IN \"STIDU MINE\"");
        else if (!list_name_ok(name))
            outcome::failure("STIDU " + name +
                             " REFUSED - A STATION LIST IS NAMED BY 1 TO 10 LETTERS, DIGITS, _ "
                             "OR -, A FILE USER\\<NAME>.DAT");
        else
            outcome::failure("STIDU " + name + ": THERE IS NO " + file +
                             " - A STATION LIST HOLDS LINES AS DATA\\STNID.DAT DOES");
        return;
    }
    table_labels(file, false, l);
}

// The label of an observation-file station by the label kind of the
// settings.
std::string obs_label(const C4& id, const FixedText<5>& wmo) {
    const std::string kind = SETBLK.station_ids.upper().trimmed();
    return kind == "WMO" ? wmo.str() : id.str();
}

void observation_labels(Labeller& l) {
    const auto path = obs::observation_path();
    obs::ObsReader f(path.value_or(std::filesystem::path()));
    if (!path || !f.is_open()) {
        runlog::line("STATIONID: OBSERVATION FILE NOT FOUND " + obs::observation_name());
        return;
    }
    const bool surface = SPCBLK.LVL == " SFC";
    if (surface && (OBSFLG == 1 || OBSFLG == 3)) {
        std::string first, second;
        obs::SurfaceReport r;
        while (f.next(first) && obs::marker_code(first) != "99999" && f.next(second) &&
               obs::read_surface_report(first, second, r))
            l.place(r.v[0], r.v[1], obs_label(r.id, r.wmo));
    } else if (!surface && (OBSFLG == 2 || OBSFLG == 3)) {
        runlog::line("STATIONID: LOOKING FOR UPPER AIR DATA");
        std::string line;
        while (f.next(line) && line_columns(line, 2, 4) != "****") {
        }
        obs::Sounding s;
        while (f.next(line)) {
            if (!obs::is_found_line(line)) continue;
            if (!obs::read_sounding(f, s)) break;
            Labeller::place_always(s.lat, s.lon, obs_label(s.id, s.wmo));
        }
    }
}

} // namespace
} // namespace nimbo

void STATIONID(int32_t mode) {
    using namespace nimbo;
    trace("STATIONID start ");
    Labeller l;
    l.test = !PNLBLK.full_resolution;
    // White, as the identifiers have always been, unless the picture is
    // light: then black, so they show.
    IGrColourN(contrasting_rgb(CLRSTA.background_rgb));
    if (OBSFLG == 0) {
        if (mode == 1) {
            if (table_labels(kPrimeTable, true, l)) table_labels(kStationTable, false, l);
        } else {
            custom_labels(l);
        }
    } else {
        observation_labels(l);
    }
    LABEL_BOARD.new_field();
    trace("STATIONID end");
}
