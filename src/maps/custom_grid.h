// Custom display grids: a latitude/longitude, Lambert conformal or
// polar-stereographic grid of 50 by 50 points built from a centre, a
// latitude distance (and a tangent latitude), or read from a grid file of
// the USER folder; and the navigation of the current grid filled from its
// description.
//
// Longitudes are degrees east here; descriptions hold thousandths of a
// degree, every product truncated toward zero. Single precision throughout.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/nav/records.h"

// Latitude/longitude grid: edges and increments in thousandths of a degree.
// A negative centre longitude is raised by 360 in place. The north and east
// edges lie 1.5 times the distance from the centre, the south and west edges
// half as far. Sets the map's first longitude (west edge plus one degree).
void USERGRIDLTLNCALC(float flatcnt, float& floncnt, float flatdst, int32_t& north, int32_t& west,
                      int32_t& south, int32_t& east, int32_t& di, int32_t& dj);
// Lambert conformal grid: south-west corner (thousandths of a degree), Dx
// (metres) and the projection-centre flag (0 north, 128 south). A negative
// centre longitude is raised by 360 and the tangent latitude takes the
// hemisphere of the centre, both in place.
void USERGRIDNLCCCALC(float flatcnt, float& floncnt, float flatdst, float& flattancone,
                      int32_t& lat1, int32_t& lon1, int32_t& dx, int32_t& flag);
// Polar-stereographic grid: size, first corner (thousandths of a degree),
// Dx (metres) and the projection-centre flag. A centre longitude above 180
// is brought into -180..180 in place.
void USERGRIDNPSTCALC(float flatcnt, float& floncnt, float flatdst, int32_t& nx, int32_t& ny,
                      int32_t& lat1, int32_t& lon1, int32_t& dx, int32_t& flag);
// The two corners of a polar-stereographic grid about a centre, and the
// longitude span of its far corner (degrees).
void GRIDCORNERS(float lat, float lon, float size, float& lat1, float& lon1, float& lat2,
                 float& lon2, float& span);
// Grid increment (km) of a polar-stereographic grid of the given size and
// corner span, scaled by the factor of its latitude and size bands.
void GRIDINCREMENTPS(float lat, float lon, float size, float truelat, float span, float& increment);
// The longitude jump of the point one distance poleward of the centre: near
// 180 when a Lambert grid of that size would reach over the pole.
void CHECKNLCCNSBNDRY(float lat, float lon, float size, float& jump);

// Makes the custom grid: from the settings' custom grid file when the
// start-up one-shot flag is on (the flag is cleared, so the file is read
// once per run), else from the parameters of KGDBLK. Returns the message to
// show ("ERROR - ..."), empty when the grid was made; nothing changes when
// it was refused. The current description and NAVBLK are left to the
// caller.
std::string USERNAVSET();

namespace nimbo {

// Degrees times 1000 truncated toward zero (saturating; NaN gives 0).
int32_t thousandths(float degrees);

// A custom grid file: the description and the centre latitude, centre
// longitude and latitude distance in thousandths of a degree.
struct CustomGridFile {
    Kgds kgds{};
    int32_t lat = 0, lon = 0, size = 0;
};

// Reads USER\<name>. Returns the message to show, empty when the file was
// read and is a valid grid.
std::string read_custom_grid_file(std::string_view name, CustomGridFile& grid);
// Writes a custom grid file of 103 lines.
bool write_custom_grid_file(const std::filesystem::path& path, const CustomGridFile& grid);
// The description and centre of a file become the custom grid (CGRFLG on);
// its size is taken from words 2 and 3.
void use_custom_grid_file(const CustomGridFile& grid);

// Why the parameters cannot make a grid; empty when they can.
std::string custom_parameters_problem(int32_t igridsel, float lat, float lon, float size,
                                      float tangent);

// NAVBLK from the current description as a custom grid navigates: size and
// window 1..NX by 1..NY, projection word, first point, orientation, spacing,
// true latitude and the pole of a polar-stereographic grid.
void custom_grid_navigation();

} // namespace nimbo
