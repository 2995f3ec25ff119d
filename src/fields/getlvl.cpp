/*
 * Fetches one stored field through the route table's getit, tries other stored names when the
 * first read fails, and converts what was found to the program's units. GETLVL drives this: naming
 * rule, first read, alternates, then convert_units under the name that came out of it. PRES makes
 * a pressure from the level itself, and the two call each other: GETLVL falls back on PRES, while
 * PRES fetches surface pressure through GETLVL. That loop ends at the surface rule, which reads
 * with fetch alone. Both share SPCBLK.LVL, which GETLVL sets to the requested level and leaves so,
 * and which PRES puts back.
 */
#include "fields/getlvl.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "core/grid/stackops.h"
#include "core/grid/wide_lanes.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "fields/read_elsewhere.h"
#include "fields/routes.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "kit/trace.h"

using nimbo::C10;
using nimbo::C4;
using nimbo::C8;
using nimbo::FieldStatus;
using nimbo::kNoFailure;
using nimbo::ListLine;
using nimbo::pa_to_hpa;

namespace {

// An empty or negative dimension gives 0, so the loops and work arrays sized by it are empty. Each
// factor is widened before multiplying, so the product is not formed in 32 bits.
std::size_t points(int32_t nx, int32_t ny) {
    return nx > 0 && ny > 0 ? static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) : 0;
}

bool is_precip(const C8& name) {
    const std::string_view p = name.view().substr(0, 3);
    return p == "TPC" || p == "CPC" || p == "LPC" || p == "PWA";
}

bool is_pressure_name(const C8& name) {
    return name == "PRES" || name == "PMSL" || name == "ALTI" || name == "ALTM";
}

// One stored field; the level comes back as passed.
FieldStatus fetch(const C8& name, float* grid, int32_t nx, int32_t ny, const C4& level,
                  int16_t hour) {
    C4 lv = level;
    FieldStatus status;
    nimbo::field_routes().getit(name, grid, nx, ny, lv, hour, status);
    return status;
}

// Pa to hPa in lanes (a lane that is not divided keeps its bits).
NIMBO_LANES_COPIES(void, pa_to_hpa_lanes, (float* grid, std::size_t n), (grid, n)) {
    using namespace nimbo::lanes;
    // Each lane is divided, then the mask picks the quotient or the old bits: 101325 becomes
    // 1013.25, while 850, exactly 2000 and a missing value stay. The result for an ordinary
    // pressure lies below 2000, so converting the same grid twice does no harm, and callers here
    // rely on that. A NaN fails both comparisons and is kept.
    std::size_t k = 0;
    for (; k + kLanes <= n; k += kLanes) {
        const Lanes v = load(grid + k);
        const IntLanes divided = (v > 2000.0f) & (v <= nimbo::kMissingAbove);
        const auto hpa = std::bit_cast<IntLanes>(v / 100.0f), as_was = std::bit_cast<IntLanes>(v);
        store(grid + k, std::bit_cast<Lanes>((divided & hpa) | (~divided & as_was)));
    }
    // The last n modulo kLanes points, under the same rule as the lanes.
    for (; k < n; ++k)
        if (grid[k] > 2000.0f && !nimbo::is_missing(grid[k])) grid[k] /= 100.0f;
}

// Unit modes of precipitation names.
enum Unit : int { kUnitNone = 0, kUnitCm = 1, kUnitInches = 2, kUnitMm = 4 };

// The naming rule of a precipitation name's fourth letter: the unit form
// becomes the stored form and the unit mode says how to convert. On a retry
// a fourth letter T asks for millimetres; letters without a rule keep the
// mode.
void apply_precip_naming(C8& name, int& unit, bool retry) {
    // PWA names differ from the rest in that their stored form ends in T and not in P.
    const bool pwa = name.view().substr(0, 3) == "PWA";
    switch (name[3]) {
    case 'C':
        // TPCC is read as TPCP and later multiplied by 0.1.
        name[3] = 'P';
        unit = kUnitCm;
        break;
    case 'I':
        // TPCI becomes TPCP in inches mode; PWAI becomes PWAT with no conversion.
        name[3] = pwa ? 'T' : 'P';
        unit = pwa ? kUnitNone : kUnitInches;
        break;
    case 'T':
        // On the first pass TPCT is looked up as it stands, unconverted. Only when that read fails
        // does the retry turn it into TPCP with the factor 25.4.
        if (retry) {
            if (!pwa) name[3] = 'P';
            unit = kUnitMm;
        } else {
            unit = kUnitNone;
        }
        break;
    default:
        // On a retry the letter is usually P already, put there by the first pass. Resetting the
        // mode here would lose the unit asked for: TPCI, now TPCP, must still end in inches.
        if (!retry) unit = kUnitNone;
        break;
    }
}

// Centimetres and inches are factors from millimetres (25.4 gives 2.54 and about 1.0), whereas the
// millimetre factor starts from inches.
float unit_factor(int unit) {
    switch (unit) {
    case kUnitCm:
        return 0.1f;
    case kUnitInches:
        return 0.03937f;
    case kUnitMm:
        return 25.4f;
    default:
        return 1.0f;
    }
}

// The unit rules of a found field; missing points stay missing.
void convert_units(const C8& name, float* grid, std::size_t n, int unit) {
    // Pressure is converted ahead of the ENSPRBLTY test, so that flag holds back only the
    // precipitation and moisture rules below.
    if (name == "PRES" || name == "PMSL") pa_to_hpa(grid, n);
    if (nimbo::MSCBLK.ENSPRBLTY) return;
    if (is_precip(name)) {
        // With climo above 0 a PWAT value is first multiplied by 25.4, and the unit factor then
        // applies on top of it.
        const bool climo_pwat = name == "PWAT" && nimbo::WRKNAM.climo > 0;
        const float factor = unit_factor(unit);
        for (std::size_t k = 0; k < n; ++k) {
            float& v = grid[k];
            // Skipped before the multiplications, since a scaled missing marker might no longer be
            // recognised as missing.
            if (nimbo::is_missing(v)) continue;
            // The threshold is tested on the value as stored, before scaling. A stored 0.0005 or 0
            // becomes -1.0E-6 whatever the unit mode, and is not scaled.
            if (v <= 0.000999f) {
                v = -1.0E-6f;
                continue;
            }
            if (climo_pwat) v *= 25.4f;
            v *= factor;
        }
    } else if (name == "MIXR" || name == "RELH" || name == "SPFH") {
        // A missing value is never this small.
        for (std::size_t k = 0; k < n; ++k)
            grid[k] = grid[k] <= 1.0E-5f ? 1.0E-5f : grid[k];
    }
}

// The first of the names found at the level, or the last status.
FieldStatus try_names(std::span<const std::string_view> names, C8& found, float* grid, int32_t nx,
                      int32_t ny, const C4& level, int16_t hour) {
    // The order of the list is the order of preference. `found` is written on success alone, so
    // after a failure the caller still has its own name.
    FieldStatus status;
    for (const std::string_view alt : names) {
        status = fetch(C8(alt), grid, nx, ny, level, hour);
        if (status == kNoFailure) {
            found = C8(alt);
            return kNoFailure;
        }
    }
    return status;
}

// The precipitation alternates at the surface: the renamed name again, the
// old short names, the newer long names and, on GEMPAK files, theirs.
FieldStatus precip_alternates(C8& name, int& unit, float* grid, int32_t nx, int32_t ny,
                              int16_t hour) {
    const C4 sfc(" SFC");
    // Runs the naming rule a second time, on the name the first pass already rewrote; this may set
    // the millimetre mode.
    apply_precip_naming(name, unit, true);
    FieldStatus status = fetch(name, grid, nx, ny, sfc, hour);
    if (status == kNoFailure) {
        // GETLVL clears this flag at its start, so it tells whether its latest call was answered
        // from here.
        nimbo::MSCBLK.precip_alternate = 1;
        return kNoFailure;
    }
    if (name.view().substr(0, 3) == "PWA") {
        status = fetch(name, grid, nx, ny, sfc, hour);
        if (status == kNoFailure) return kNoFailure;
    }
    // The stems come from the renamed word: TPCI has become TPCP, giving TPC1 to TPC6 from the
    // first stem and TPCP1 to TPCP6 and TPCP12 from the second.
    const std::string stem3(name.view().substr(0, 3));
    const std::string stem4(name.view().substr(0, 4));
    std::vector<std::string> tries;
    for (char d = '1'; d <= '6'; ++d)
        tries.push_back(stem3 + d);
    // The two marks record where each family of names begins, 6 and 13 here, and serve the log
    // lines in the loop. Adding names to a family moves them along, but the test for gempak + 3
    // depends on there being three short TPC names.
    const std::size_t newer = tries.size();
    for (const char* tail : {"1 ", "2 ", "3 ", "4 ", "5 ", "6 ", "12"})
        tries.push_back(stem4 + tail);
    const std::size_t gempak = tries.size();
    if (nimbo::NAVBLK.gempak) {
        if (stem3 == "CPC")
            for (const char* g : {"C03M", "C06M", "C12M"})
                tries.push_back(g);
        if (stem3 == "TPC")
            for (const char* g : {"P03M", "P06M", "P12M", "APCP03", "APCP06", "APCP12"})
                tries.push_back(g);
    }
    // The first name that reads wins, so a file with both TPC1 and TPC6 delivers TPC1.
    for (std::size_t k = 0; k < tries.size(); ++k) {
        if (k == 0)
            nimbo::runlog::line("getlvl: DO THIS TRY FOR OLDER SHORT  PARAMETER PRECIP NAME " +
                                name.str());
        if (k == newer)
            nimbo::runlog::line("getlvl: DO THIS TRY FOR NEWER LONG PARAMETER PRECIP NAME " +
                                name.str());
        if (k == gempak)
            nimbo::runlog::line("getlvl: DO THIS TRY FOR GEMPAK SHORT  PARAMETER PRECIP NAME");
        if (k == gempak + 3 && stem3 == "TPC")
            nimbo::runlog::line("getlvl: DO THIS TRY FOR GEMPAK LONG  PARAMETER PRECIP NAME");
        status = fetch(C8(tries[k]), grid, nx, ny, sfc, hour);
        if (status == kNoFailure) {
            nimbo::MSCBLK.precip_alternate = 1;
            // The stored name is noted, but `name` keeps its precipitation stem. convert_units
            // recognises precipitation by that stem, so returning P03M in `name` would leave the
            // field unconverted.
            nimbo::note_read_under(C8(tries[k]));
            return kNoFailure;
        }
    }
    return status;
}

// The pressure alternates and, failing them, the pressure of the level.
FieldStatus pressure_alternates(C8& name, float* grid, int32_t nx, int32_t ny, const C4& level,
                                int16_t hour) {
    static constexpr std::array<std::string_view, 3> kMslNames{"PRSR", "PRSE", "PRSS"};
    const C4 msl(" MSL");
    if (level == msl) {
        if (try_names(kMslNames, name, grid, nx, ny, level, hour) == kNoFailure) return kNoFailure;
    }
    // SPCBLK.LVL is the level GETLVL was asked for. When it is already the mean sea level, the
    // first read and the names above have covered it.
    if (name == "PMSL" && !(nimbo::SPCBLK.LVL == msl)) {
        // A sea-level field is fetched at its own level whatever level is
        // current: under its own name first, as the converters store it.
        // Found at sea level: the titles and a dump show that level.
        if (fetch(C8("PMSL"), grid, nx, ny, msl, hour) == kNoFailure) {
            nimbo::note_read_elsewhere(msl);
            return kNoFailure;
        }
        if (fetch(C8("PRES"), grid, nx, ny, msl, hour) == kNoFailure) {
            // The new name reaches convert_units, which treats PRES and PMSL alike, and GETLVL
            // then notes that the field was read under another name.
            name = C8("PRES");
            nimbo::note_read_elsewhere(msl);
            return kNoFailure;
        }
        if (try_names(kMslNames, name, grid, nx, ny, msl, hour) == kNoFailure) {
            nimbo::note_read_elsewhere(msl);
            return kNoFailure;
        }
    }
    // The pressure of the level is no sea-level pressure: PMSL is not found
    // (the reader's status for a field not in the directory).
    if (name == "PMSL") return nimbo::kFieldNotFound;
    // ALTI and ALTM ask for an altimeter setting, in hPa and inches; what is left is PRES, which
    // takes the pressure of the level.
    const int16_t mode = name == "ALTI"   ? kAltimeterHpa
                         : name == "ALTM" ? kAltimeterInches
                                          : kPresLevel;
    FieldStatus status;
    PRES(grid, nx, ny, level, hour, mode, status);
    return status;
}

} // namespace

void nimbo::pa_to_hpa(float* grid, std::size_t n) {
    pa_to_hpa_lanes(grid, n);
}

// The stored word maps to itself, TPCP to TPCP, so a caller has to compare the two to learn
// whether a word is derived. PWA names give blank, though GETLVL handles them as precipitation.
C8 nimbo::precipitation_source(const C8& name) {
    const C8 n = name.left_justified();
    const std::string_view stem = n.view().substr(0, 3);
    if (stem != "TPC" && stem != "CPC" && stem != "LPC") return {};
    return C8(std::string(stem) + "P");
}

bool nimbo::has_stored_alternates(const C8& name) {
    const C8 n = name.left_justified();
    return is_precip(n) || is_pressure_name(n) || n == "CINH" || n == "CIN" || n == "CINS";
}

void GETLVL(C8& name, float* grid, int32_t nx, int32_t ny, C4& level, int16_t hour,
            FieldStatus& status) {
    nimbo::trace(
        [&] { return (ListLine("getlvl start ") << name.str() << hour << nx << ny).str(); });
    status = kNoFailure;
    // Set before the first read because pressure_alternates tests it, and not restored at the end:
    // a caller that needs its former level must save it.
    nimbo::SPCBLK.LVL = level;
    nimbo::MSCBLK.precip_alternate = 0;
    const std::size_t n = points(nx, ny);
    const C4 caller_level = level;
    C4 lv = level;

    int unit = kUnitNone;
    if (is_precip(name)) {
        // Precipitation is read at the surface whatever level was asked. The naming rule goes by
        // letter position, so these names must arrive left-justified.
        lv = C4(" SFC");
        apply_precip_naming(name, unit, false);
    }
    name = name.left_justified();
    status = fetch(name, grid, nx, ny, lv, hour);

    if (status != kNoFailure) {
        // Taken after the unit letter was rewritten, so only a change made by the alternates below
        // counts as another name.
        const C8 asked = name;
        if (!(name == "PRES" || name == "PMSL"))
            nimbo::runlog::line("getlvl: NOT FOUND IN \"GETIT\"...CONTINUING - " + name.str());
        if (is_pressure_name(name)) {
            status = pressure_alternates(name, grid, nx, ny, caller_level, hour);
        } else {
            if (is_precip(name)) status = precip_alternates(name, unit, grid, nx, ny, hour);
            if (status != kNoFailure && (name == "CINH" || name == "CIN" || name == "CINS")) {
                static constexpr std::array<std::string_view, 3> kCin{"CINH", "CIN", "CINS"};
                // The name asked for is in the list too, since the first read may have been at
                // another level; here each is tried at the surface.
                for (const std::string_view alt : kCin) {
                    name = C8(alt);
                    status = fetch(name, grid, nx, ny, C4(" SFC"), hour);
                    if (status != kNoFailure) continue;
                    // The surface's inhibition, whatever the level asked:
                    // headed by the level it is of, as CAPE is.
                    if (caller_level.right_justified() != C4(" SFC"))
                        nimbo::note_read_elsewhere(C4(" SFC"));
                    break;
                }
            }
        }
        // A pressure or inhibition found under another of its names.
        if (status == kNoFailure && !is_precip(name) && !(name == asked))
            nimbo::note_read_under(name);
    }
    // Runs on success only, with the name and unit mode as the alternates left them.
    if (status == kNoFailure) convert_units(name, grid, n, unit);
    level = caller_level;
    nimbo::trace([&] { return (ListLine("getlvl end ") << status.number()).str(); });
}

namespace {

bool blank_or_digit(char c) {
    return c == ' ' || (c >= '0' && c <= '9');
}
bool digit(char c) {
    return c >= '0' && c <= '9';
}

// A number written in the characters (blanks count as nothing).
float read_number(std::string_view s) {
    // Blanks are skipped, not read as zeros: " 850" gives 850, and an all-blank text gives 0.
    float v = 0;
    for (const char c : s)
        if (digit(c)) v = v * 10.0f + static_cast<float>(c - '0');
    return v;
}

void fill(float* grid, std::size_t n, float v) {
    std::fill_n(grid, n, v);
}

// Surface pressure in hPa through the level fetch.
FieldStatus surface_pressure(float* grid, int32_t nx, int32_t ny, int16_t hour) {
    // Goes through GETLVL and not fetch, so that a file without surface PRES still gets one made
    // from sea-level pressure and terrain. It leaves SPCBLK.LVL at the surface, which PRES undoes.
    C8 name("PRES");
    C4 sfc(" SFC");
    FieldStatus status;
    GETLVL(name, grid, nx, ny, sfc, hour, status);
    if (status == kNoFailure) pa_to_hpa(grid, points(nx, ny));
    return status;
}

// Pressure on a sigma (S, sigma in thousandths) or boundary-layer level (B,
// depth in hPa below the surface).
FieldStatus layer_pressure(float* grid, int32_t nx, int32_t ny, int16_t hour, char kind,
                           float number) {
    const FieldStatus status = surface_pressure(grid, nx, ny, hour);
    if (status != kNoFailure) return status;
    const std::size_t n = points(nx, ny);
    for (std::size_t k = 0; k < n; ++k) {
        if (nimbo::is_missing(grid[k])) continue;
        // With 1000 hPa at the surface, S850 gives 0.850 * 1000 = 850 hPa and B090 gives 1000 - 90
        // = 910 hPa.
        grid[k] = kind == 'S' ? number * 0.001f * grid[k] : grid[k] - number;
    }
    return kNoFailure;
}

// Surface pressure from mean-sea-level pressure and terrain height; EMSL at
// the mean sea level when no terrain is stored.
FieldStatus sfc_pressure_from_msl(float* grid, int32_t nx, int32_t ny, int16_t hour) {
    const std::size_t n = points(nx, ny);
    std::vector<float> z(n);
    // Without terrain no reduction can be made, so the outcome, status included, is that of the
    // EMSL read.
    if (fetch(C8("HGHT"), z.data(), nx, ny, C4(" SFC"), hour) != kNoFailure) {
        const C4 kept = nimbo::SPCBLK.LVL;
        const FieldStatus status = fetch(C8("EMSL"), grid, nx, ny, C4(" MSL"), hour);
        nimbo::SPCBLK.LVL = kept;
        return status;
    }
    const FieldStatus status = fetch(C8("PRES"), grid, nx, ny, C4(" MSL"), hour);
    if (status != kNoFailure) return status;
    pa_to_hpa(grid, n);
    for (std::size_t k = 0; k < n; ++k) {
        if (nimbo::is_missing(grid[k]) || nimbo::is_missing(z[k])) {
            grid[k] = nimbo::GMISS;
            continue;
        }
        // Standard-atmosphere reduction with 288 K at sea level and 6.5 K per km, heights in
        // metres: 1000 hPa at sea level over terrain of 1000 m gives about 887 hPa.
        grid[k] = grid[k] * std::pow((288.0f - 0.0065f * z[k]) / 288.0f, 5.256f);
    }
    return kNoFailure;
}

FieldStatus altimeter(float* grid, int32_t nx, int32_t ny, const C4& level, int16_t hour,
                      int16_t mode) {
    const std::size_t n = points(nx, ny);
    std::vector<float> second(n);
    // `grid` holds the potential temperature and is overwritten point by point with the pressure.
    if (level[0] == 'I') {
        // Pressure of the isentropic surface from its temperature.
        FieldStatus status = fetch(C8("THTA"), grid, nx, ny, level, hour);
        if (status != kNoFailure) return status;
        status = fetch(C8("TEMP"), second.data(), nx, ny, level, hour);
        if (status != kNoFailure) return status;
        for (std::size_t k = 0; k < n; ++k) {
            if (nimbo::is_missing(grid[k]) || nimbo::is_missing(second[k])) {
                grid[k] = nimbo::GMISS;
                continue;
            }
            // Poisson's relation solved for pressure. Both temperatures must be in kelvin, as only
            // their ratio counts: 270 over 300 gives about 692 hPa.
            grid[k] = 1000.0f * std::pow(second[k] / grid[k], 3.5f);
        }
        return kNoFailure;
    }
    // Apart from the isentropic case the level plays no part: the setting is made from surface
    // pressure and terrain height, and fails if either is unavailable.
    FieldStatus status = surface_pressure(grid, nx, ny, hour);
    if (status != kNoFailure) return status;
    status = fetch(C8("HGHT"), second.data(), nx, ny, C4(" SFC"), hour);
    if (status != kNoFailure) return status;
    for (std::size_t k = 0; k < n; ++k) {
        if (nimbo::is_missing(grid[k]) || nimbo::is_missing(second[k])) {
            grid[k] = nimbo::GMISS;
            continue;
        }
        // Takes the surface pressure down to sea level in the standard atmosphere: 950 hPa at 500
        // m gives about 1008.4 hPa, or 29.78 inches.
        const float a =
            grid[k] * std::pow(1.0f - 6.5f * (second[k] / 1000.0f) / 288.15f, -5.255853f);
        grid[k] = mode == kAltimeterInches ? 29.921f * a / 1013.25f : a;
    }
    return kNoFailure;
}

} // namespace

void PRES(float* grid, int32_t nx, int32_t ny, const C4& level, int16_t hour, int16_t mode,
          FieldStatus& status) {
    nimbo::trace([&] { return (ListLine("pres start - IPFLG = ") << mode).str(); });
    // The surface fetches below run through GETLVL, which moves the current level to the surface.
    // It is put back at the end, on failure too.
    const C4 kept = nimbo::SPCBLK.LVL;
    const std::size_t n = points(nx, ny);
    // Stands unless a rule below takes the level, and also for a numeric level of 0 or all blanks.
    status = nimbo::kLevelNotUnderstood;
    const C4 lv = level;
    // The altimeter modes are settled before the form of the level is looked at.
    if (mode >= kAltimeterHpa) {
        status = altimeter(grid, nx, ny, lv, hour, mode);
    } else if (std::all_of(lv.c.begin(), lv.c.end(), blank_or_digit)) {
        float p = read_number(lv.view());
        // When xsect_size is not 1, the end levels are shifted slightly: in a list from 1000 to
        // 100 the first becomes 1000.02 and the last 99.99. NPLVL must be above 0, or the index of
        // the last entry would be out of range.
        if (nimbo::MODBLK.xsect_size != 1 && nimbo::LVLBLK.NPLVL > 0) {
            const auto& list = nimbo::LVLBLK.PLVL;
            if (lv == list[static_cast<std::size_t>(nimbo::LVLBLK.NPLVL) - 1]) p -= 0.01f;
            if (lv == list[0]) p += 0.02f;
        }
        if (p >= 1.0E-15f) {
            fill(grid, n, p);
            status = kNoFailure;
        }
    } else if ((lv[3] == 'M' || lv[3] == 'U') && blank_or_digit(lv[0]) && blank_or_digit(lv[1]) &&
               blank_or_digit(lv[2])) {
        float z = read_number(lv.view().substr(0, 3));
        // The number before a U is in hundredths of the unit used before an M.
        if (lv[3] == 'U') z /= 100.0f;
        // One hPa for each 7.5 m, rounded to the nearest whole hPa: 2M gives 0, the surface
        // pressure itself, 10M gives 1 and 100M gives 13.
        const float depth = std::trunc((z + 3.75f) / 7.5f);
        status = layer_pressure(grid, nx, ny, hour, 'B', depth);
    } else if (lv[3] == 'C') {
        status = sfc_pressure_from_msl(grid, nx, ny, hour);
    } else if ((lv[0] == 'S' || lv[0] == 'B') && digit(lv[1]) && digit(lv[2]) && digit(lv[3])) {
        status = layer_pressure(grid, nx, ny, hour, lv[0], read_number(lv.view().substr(1)));
    }
    nimbo::SPCBLK.LVL = kept;
    nimbo::trace("pres end");
}
