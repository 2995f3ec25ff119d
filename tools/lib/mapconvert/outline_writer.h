// Map outline files written from polylines: longitudes negated (positive
// west), every value rounded half away from zero to the form's unit,
// repeated points and polylines of fewer than two points dropped, the last
// point of each polyline marked, then a marked repeat of the file's last
// point (a polyline is drawn when the point after it arrives) and the end
// marker. A ten-thousandths file starts with the 9999999 pair. Records are
// filled up with zeros.
#pragma once

#include <vector>

#include "mapconvert/topology.h"
#include "maps/outlines.h"

namespace nimbo::mapconvert {

std::vector<unsigned char> outline_file(const std::vector<Polyline>& lines,
                                        const OutlineForm& form);

} // namespace nimbo::mapconvert
