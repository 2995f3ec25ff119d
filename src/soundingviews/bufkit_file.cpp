/*
 * Builds the name and the text of a BUFKIT file. The export checks the location text before it
 * goes into the name, then calls FileWriter in file order for each member: head once, hour for
 * each profile, surface once after the last hour. Profile and surface numbers go through
 * value_text, so missing data reads the same throughout.
 */
#include "soundingviews/bufkit_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace nimbo::bufkit {

// Missing covers non-finite values, those above 1.0E25 and any text longer than ten characters:
// 1234567.89 still fits, 12345678.00 becomes -9999.00. The length test also catches huge negative
// values, which pass the first test.
std::string value_text(float v) {
    constexpr const char* kMissingText = "-9999.00";
    if (!std::isfinite(v) || v > 1.0E25f) return kMissingText;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
    std::string s(text);
    if (s.size() > 10) return kMissingText;
    // Small negatives such as -0.004 round to this text; the sign is dropped.
    if (s == "-0.00") return "0.00";
    return s;
}

std::string location_text(const PointRequest& r) {
    if (r.kind == 2) return r.stid.left_justified().trimmed();
    if (r.kind == 3) return r.stnum.left_justified().trimmed();
    if (r.grid_point) return r.typed_x.trimmed() + "X " + r.typed_y.trimmed() + "Y";
    return r.typed_lat.trimmed() + r.lat_letter + " " + r.typed_lon.trimmed() + r.lon_letter;
}

// The location becomes part of a file name, so slashes, colons and double dots are refused. A
// blank may stand only between the two coordinates, never at either end.
bool usable_location(std::string_view s, bool one_blank) {
    if (s.empty() || s.find("..") != std::string_view::npos) return false;
    int blanks = 0;
    for (const char c : s) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-';
        if (c == ' ')
            ++blanks;
        else if (!plain)
            return false;
    }
    return blanks == (one_blank ? 1 : 0) && s.front() != ' ' && s.back() != ' ';
}

std::string file_name(std::string_view model, std::string_view location, bool ensemble) {
    std::string prefix(model.substr(0, 3));
    // A shorter model name is padded, so the prefix is three characters wide; its blanks stay, as
    // only the location's become underscores. GFS at 40N 100W gives GFW_40N_100W.buf, with a
    // leading e for an ensemble.
    prefix.resize(3, ' ');
    if (prefix == "GFS") prefix = "GFW";
    std::string place(location);
    std::replace(place.begin(), place.end(), ' ', '_');
    return (ensemble ? "e" : "") + prefix + "_" + place + ".buf";
}

void FileWriter::labelled(std::initializer_list<std::pair<const char*, float>> pairs) {
    std::string text;
    for (const auto& [name, v] : pairs)
        text += (text.empty() ? "" : " ") + std::string(name) + " = " + value_text(v);
    line(text);
}

void FileWriter::head(std::string_view member) {
    if (member.empty())
        line("");
    else
        line(FixedText<60>(member).view());
    line("SNPARM = PRES;TMPC;TMWC;DWPC;THTE;DRCT;SKNT;OMEG;CFRL;HGHT ");
    line("STNPRM = SHOW;LIFT;SWET;KINX;LCLP;PWAT;TOTL;CAPE;LCLT;CINS;EQLV;LFCT;BRCH ");
}

void FileWriter::hour(const Station& st, int32_t forecast_hour, std::string_view time,
                      const HourProfile& p) {
    // The identifier right-justified; a leading blank of a named station
    // becomes "K".
    std::string id;
    if (st.point) {
        id = kPointId;
    } else if (!st.id.blank()) {
        C4 right = st.id.right_justified();
        // ABC becomes KABC, while a four-character identifier stays as it is.
        if (right[0] == ' ') right[0] = 'K';
        id = right.left_justified().trimmed();
    }
    FixedText<44> station("STID = " + id + " STNM = " + st.number.str() +
                          " TIME = " + std::string(time));
    line("");
    line(station.view());
    // Longitude is written with its sign reversed, and the elevation is the height of the
    // profile's first level.
    labelled({{"SLAT", st.lat}, {"SLON", -st.lon}, {"SELV", p.Z[0]}});
    char stim[16];
    std::snprintf(stim, sizeof stim, "STIM = %03d", forecast_hour);
    line(stim);
    line("");
    const auto& q = p.indices;
    labelled({{"SHOW", q[SHOW]}, {"LIFT", q[LIFT]}, {"SWET", q[SWET]}, {"KINX", q[KINX]}});
    labelled({{"LCLP", q[LCLP]}, {"PWAT", q[PWAT]}, {"TOTL", q[TOTL]}, {"CAPE", q[CAPE]}});
    labelled({{"LCLT", q[LCLT]}, {"CINS", q[CINS]}, {"EQLV", q[EQLV]}, {"LFCT", q[LFCT]}});
    labelled({{"BRCH", q[BRCH]}});
    line("");
    line("PRES TMPC TMWC DWPC THTE DRCT SKNT OMEG");
    line("CFRL HGHT");
    // Each level takes two lines, matching the two heading lines above; CFRL is written as a
    // constant 0.00.
    for (int32_t k = 0; k < p.n; ++k) {
        const auto m = static_cast<std::size_t>(k);
        std::string text;
        for (const float v :
             {p.P[m], p.T[m], p.Tw[m], p.Td[m], p.THTE[m], p.DIR[m], p.SPD[m], p.OMEG[m]})
            text += (text.empty() ? "" : " ") + value_text(v);
        line(text);
        line("0.00 " + value_text(p.Z[m]));
    }
}

void FileWriter::surface(const FixedText<6>& number, const HourTables& t, int32_t hours) {
    line("STN YYMMDD/HHMM PMSL PRES SKTC STC1 SNFL WTNS");
    line("P03M C03M STC2 LCLD MCLD HCLD");
    line("SNRA UWND VWND R01M BFGR T2MS");
    line("Q2MS WXTS WXTP WXTZ WXTR USTM");
    line("VSTM HLCY SLLH WSYM CDBP VSBK");
    line("TD2M");
    // The order must follow the heading lines above, since readers match values to names by
    // position. TD2M has a line of its own and is written after these rows.
    static constexpr Surface kRows[][6] = {{PMSL, PRES, SKTC, STC1, SNFL, WTNS},
                                           {P03M, C03M, STC2, LCLD, MCLD, HCLD},
                                           {SNRA, UWND, VWND, R01M, BFGR, T2MS},
                                           {Q2MS, WXTS, WXTP, WXTZ, WXTR, USTM},
                                           {VSTM, HLCY, SLLH, WSYM, CDBP, VSBK}};
    // Rows follow the index of the hour list, which the export cuts to kHours beforehand. An hour
    // it passed over for too few levels still gets its rows here.
    for (int32_t h = 0; h < hours; ++h) {
        const auto i = static_cast<std::size_t>(h);
        for (std::size_t row = 0; row < 5; ++row) {
            // Only the first row carries station number and time; the others start empty, so they
            // get no leading blank.
            std::string text = row == 0 ? number.trimmed() + " " + t.times[i] : std::string();
            for (const Surface c : kRows[row])
                text += (text.empty() ? "" : " ") + value_text(t.values[c][i]);
            line(text);
        }
        line(value_text(t.values[TD2M][i]));
    }
    line("");
    line("");
}

} // namespace nimbo::bufkit
