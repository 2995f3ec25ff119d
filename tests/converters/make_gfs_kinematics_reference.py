#!/usr/bin/python3
"""Writes tests/converters/data/gfs_kinematics_reference.csv, the reference
of tests/converters/gfs_kinematics_test.cpp: the relative vorticity and the
divergence of the winds of the shared GFS run (pygrib/gfs.grb, hour 72) at
500 and 850 hPa, as MetPy documents them on a latitude/longitude grid,

    vorticity  = dv/dx - du/dy + u tan(lat) / a
    divergence = du/dx + dv/dy - v tan(lat) / a

with dx = a cos(lat) dlon and dy = a dlat, centred differences (the rows'
across the date line too: the grid closes the circle) and a MetPy's mean
earth radius, 6371008.7714 m. MetPy could not be installed here (no route
to its package registry): the formulas are written out below. u and v are
ecCodes' decoding of the run (Debian python3-eccodes).

Rows: every second latitude from 75 S to 75 N (5 degrees apart), every
fourth longitude (10 degrees apart, from 0 E). Columns: level (hPa),
latitude, longitude east (degrees), vorticity, divergence (1/s).

Run from anywhere: python3 tests/converters/make_gfs_kinematics_reference.py
[path of gfs.grb]
"""
import math
import os
import sys

import eccodes

HERE = os.path.dirname(os.path.abspath(__file__))


def shared_run():
    """gfs.grb of the shared data folder beside the checkout (or above it)."""
    folder = HERE
    while os.path.dirname(folder) != folder:
        folder = os.path.dirname(folder)
        path = os.path.join(folder, "shared", "data", "grib2", "pygrib", "gfs.grb")
        if os.path.exists(path):
            return path
    sys.exit("gfs.grb not found: give its path")


GRIB = sys.argv[1] if len(sys.argv) > 1 else shared_run()
OUT = os.path.join(HERE, "data", "gfs_kinematics_reference.csv")
A = 6371008.7714
LEVELS = (500, 850)


def winds():
    """u and v by level: rows from the north as stored, 144 x 73."""
    found = {}
    eccodes.codes_grib_multi_support_on()
    with open(GRIB, "rb") as f:
        while True:
            h = eccodes.codes_grib_new_from_file(f)
            if h is None:
                break
            name = eccodes.codes_get(h, "shortName")
            level = eccodes.codes_get(h, "level")
            if (eccodes.codes_get(h, "typeOfLevel") == "isobaricInhPa" and level in LEVELS
                    and name in ("u", "v")):
                ni, nj = eccodes.codes_get(h, "Ni"), eccodes.codes_get(h, "Nj")
                lat1 = eccodes.codes_get(h, "latitudeOfFirstGridPointInDegrees")
                step = eccodes.codes_get(h, "jDirectionIncrementInDegrees")
                assert eccodes.codes_get(h, "jScansPositively") == 0 and lat1 == 90
                values = eccodes.codes_get_values(h)
                found[(level, name)] = (ni, nj, step,
                                        [values[j * ni:(j + 1) * ni] for j in range(nj)])
            eccodes.codes_release(h)
    return found


def main():
    w = winds()
    with open(OUT, "w") as out:
        out.write("level,lat,lon,vorticity,divergence\n")
        for level in LEVELS:
            ni, nj, step, u = w[(level, "u")]
            v = w[(level, "v")][3]
            d = math.radians(step)
            for j in range(1, nj - 1):
                lat = 90 - step * j
                if abs(lat) > 75 or j % 2 != 0:
                    continue
                phi = math.radians(lat)
                dx, dy = A * math.cos(phi) * d, A * d
                north, south = j - 1, j + 1  # rows run south from 90 N
                for i in range(0, ni, 4):
                    east, west = (i + 1) % ni, (i - 1) % ni
                    dudx = (u[j][east] - u[j][west]) / (2 * dx)
                    dvdx = (v[j][east] - v[j][west]) / (2 * dx)
                    dudy = (u[north][i] - u[south][i]) / (2 * dy)
                    dvdy = (v[north][i] - v[south][i]) / (2 * dy)
                    t = math.tan(phi) / A
                    vort = dvdx - dudy + u[j][i] * t
                    div = dudx + dvdy - v[j][i] * t
                    out.write("%d,%g,%g,%.5e,%.5e\n" % (level, lat, step * i, vort, div))


main()
