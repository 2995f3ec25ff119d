#!/usr/bin/env python3
"""Finds, by a decode of its own, the vertex of a Natural Earth topology
nearest to a position, and prints it with its rounded counts.

    land_vertex.py TOPOLOGY.json LAT LON [OBJECT]

The map converter test keeps the printed vertex of land-50m.json (world-atlas
2.0.2) near the Florida coast: the converted coast file must hold it."""
import json
import math
import sys


def arcs_of(topology):
    t = topology.get("transform")
    for arc in topology["arcs"]:
        x = y = 0
        points = []
        for p in arc:
            if t:
                x += p[0]
                y += p[1]
                points.append((x * t["scale"][0] + t["translate"][0],
                               y * t["scale"][1] + t["translate"][1]))
            else:
                points.append((p[0], p[1]))
        yield points


def counts(degrees, per_degree):
    v = abs(degrees) * per_degree
    return int(math.copysign(math.floor(v + 0.5), degrees))


def main():
    with open(sys.argv[1]) as f:
        topology = json.load(f)
    lat, lon = float(sys.argv[2]), float(sys.argv[3])
    best = min((p for a in arcs_of(topology) for p in a),
               key=lambda p: (p[0] - lon) ** 2 + (p[1] - lat) ** 2)
    print("vertex lon %.10f lat %.10f" % best)
    print("ten-thousandths lat %d lon(west) %d" %
          (counts(best[1], 10000), counts(-best[0], 10000)))
    print("tenths lat %d lon(west) %d" % (counts(best[1], 10), counts(-best[0], 10)))


if __name__ == "__main__":
    main()
