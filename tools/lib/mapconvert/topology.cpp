/*
 * Reads a topology from JSON in two passes: the arcs are decoded to degrees first, then the arc
 * references of each named object are collected and checked against them. That check is what lets
 * arc_points index the arcs without one of its own. References keep their sign throughout, since
 * it carries the direction, and arc_index strips it wherever only the identity of the arc matters.
 */
#include "mapconvert/topology.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>
#include <set>

namespace nimbo::mapconvert {
namespace {

// The complement undoes the -i-1 form: -1 gives arc 0 and -4 gives arc 3. The result is never
// negative.
int32_t arc_index(int32_t reference) {
    return reference < 0 ? ~reference : reference;
}

// Every integer of an "arcs" member, however deeply nested, in order.
void collect_references(const QJsonValue& v, std::vector<int32_t>& out) {
    if (v.isArray()) {
        for (const QJsonValue& e : v.toArray())
            collect_references(e, out);
    } else if (v.isDouble()) {
        out.push_back(static_cast<int32_t>(v.toDouble()));
    }
}

// Collections nest, so this calls itself for each child. A geometry without "geometries" yields an
// empty array and ends the recursion.
void collect_geometry(const QJsonObject& g, std::vector<int32_t>& out) {
    if (g.contains("arcs")) collect_references(g.value("arcs"), out);
    for (const QJsonValue& child : g.value("geometries").toArray())
        collect_geometry(child.toObject(), out);
}

bool decode_arcs(const QJsonObject& root, std::vector<Polyline>& arcs, std::string& error) {
    const QJsonObject transform = root.value("transform").toObject();
    // A transform decides how positions are read: with one they are differences to be scaled,
    // without one they are plain coordinates.
    const bool quantised = !transform.isEmpty();
    const QJsonArray scale = transform.value("scale").toArray();
    const QJsonArray translate = transform.value("translate").toArray();
    if (quantised && (scale.size() != 2 || translate.size() != 2)) {
        error = "transform without scale and translate pairs";
        return false;
    }
    const double sx = scale.at(0).toDouble(1), sy = scale.at(1).toDouble(1);
    const double tx = translate.at(0).toDouble(), ty = translate.at(1).toDouble();
    for (const QJsonValue& a : root.value("arcs").toArray()) {
        Polyline line;
        // The running sums start again at zero for each arc, so the first position of an arc is
        // absolute.
        double x = 0, y = 0;
        for (const QJsonValue& p : a.toArray()) {
            const QJsonArray xy = p.toArray();
            if (xy.size() < 2 || !xy.at(0).isDouble() || !xy.at(1).isDouble()) {
                error = "an arc position is not a pair of numbers";
                return false;
            }
            if (quantised) {
                // Positions after the first are differences to the one before.
                x += xy.at(0).toDouble();
                y += xy.at(1).toDouble();
                // The sums stay in quantised units and are scaled only here. With scale 0.5 and
                // translation 10, x entries 4 and -1 give sums 4 and 3, hence longitudes 12 and
                // 11.5.
                line.push_back({x * sx + tx, y * sy + ty});
            } else {
                line.push_back({xy.at(0).toDouble(), xy.at(1).toDouble()});
            }
        }
        arcs.push_back(std::move(line));
    }
    return true;
}

} // namespace

bool read_topology(std::string_view json, Topology& topology, std::string& error) {
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray(json.data(), static_cast<qsizetype>(json.size())), &parse);
    if (parse.error != QJsonParseError::NoError) {
        error = parse.errorString().toStdString();
        return false;
    }
    const QJsonObject root = doc.object();
    if (root.value("type").toString() != "Topology") {
        error = "not a topology";
        return false;
    }
    // Cleared only once the document is known to be a topology. A failure after this point can
    // leave it partly filled.
    topology = {};
    if (!decode_arcs(root, topology.arcs, error)) return false;
    const QJsonObject objects = root.value("objects").toObject();
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        // The entry is made even when the object has no arcs, so its name stays known with an
        // empty list.
        std::vector<int32_t>& refs = topology.objects[it.key().toStdString()];
        collect_geometry(it.value().toObject(), refs);
        for (const int32_t r : refs) {
            if (arc_index(r) < 0 ||
                static_cast<std::size_t>(arc_index(r)) >= topology.arcs.size()) {
                error = "object " + it.key().toStdString() + " refers to a missing arc";
                return false;
            }
        }
    }
    return true;
}

std::vector<int32_t> object_arcs(const Topology& t, const std::string& object,
                                 const std::string& except) {
    // Holds arc indices, not references, so an arc counts as the same in both directions. Seeding
    // it with the arcs of the excluded object makes the loop below pass over them.
    std::set<int32_t> seen;
    if (!except.empty()) {
        if (const auto it = t.objects.find(except); it != t.objects.end())
            for (const int32_t r : it->second)
                seen.insert(arc_index(r));
    }
    std::vector<int32_t> out;
    if (const auto it = t.objects.find(object); it != t.objects.end())
        for (const int32_t r : it->second)
            if (seen.insert(arc_index(r)).second) out.push_back(r);
    return out;
}

// The reference must be in range, as read_topology ensures. The points are copied, so reversing
// them leaves the topology unchanged.
Polyline arc_points(const Topology& t, int32_t reference) {
    Polyline p = t.arcs[static_cast<std::size_t>(arc_index(reference))];
    if (reference < 0) std::reverse(p.begin(), p.end());
    return p;
}

} // namespace nimbo::mapconvert
