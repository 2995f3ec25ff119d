// TopoJSON topologies as the map converter reads them: arcs decoded from
// their quantised, delta-encoded form, and the arc references of each named
// object (a negative reference -i-1 is arc i reversed).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace nimbo::mapconvert {

struct LonLat {
    double lon = 0, lat = 0; // degrees, longitude positive east
};
using Polyline = std::vector<LonLat>;

struct Topology {
    std::vector<Polyline> arcs;
    // Per object, the arc references of all its geometries in order.
    std::map<std::string, std::vector<int32_t>> objects;
};

// Parses a topology; false with the reason in `error`.
bool read_topology(std::string_view json, Topology& topology, std::string& error);

// The arcs of an object, each once, with the direction of its first
// reference; `except` leaves out the arcs that object refers to (none when
// empty).
std::vector<int32_t> object_arcs(const Topology& t, const std::string& object,
                                 const std::string& except = {});

// The points of an arc reference, reversed for a negative one.
Polyline arc_points(const Topology& t, int32_t reference);

} // namespace nimbo::mapconvert
