#!/usr/bin/python3
"""Writes tests/converters/data/wind_direction_reference.csv, the reference
of tests/converters/wind_directions_test.cpp: the direction of the winds of
small runs on every kind of grid the converters take, turned to the earth
by pyproj (Debian python3-pyproj), at points of each grid, whole-m/s winds
with one component 0, the other or both among them.

Each run is one GRIB message of u and one of v, made here as the test makes
them (ecCodes, Debian python3-eccodes): the grid's keys below, the values
u = (3 i + 5 j) % 7 - 3 and v = (2 i + 7 j) % 5 - 2 at column i and row j
(from 1, rows from the south). The points' positions are ecCodes'; on a
Lambert or polar grid the axes' turn at a point is the azimuth (pyproj.Geod
on the grid's sphere) of a step of 10 m along the grid's y axis
(pyproj.Proj of the grid's projection), and where the winds lie along the
grid's axes the wind is turned by it. Columns: case, i, j, latitude,
longitude east, u, v, the turn of the grid's north from true north (0 on
the grids whose north is true north, whatever the winds), the direction
the wind blows from (degrees, 360 for north, 0 for calm).

Run from anywhere: python3 tests/converters/make_wind_direction_reference.py
"""
import math
import os

import eccodes
import pyproj

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "data", "wind_direction_reference.csv")
R2 = 6371229.0   # GRIB2's sphere (shape 6)
R1 = 6367470.0   # GRIB1's

LAMBERT = [("gridDefinitionTemplateNumber", 30), ("shapeOfTheEarth", 6), ("Nx", 93),
           ("Ny", 65), ("latitudeOfFirstGridPointInDegrees", 12.19),
           ("longitudeOfFirstGridPointInDegrees", 226.541), ("LaDInDegrees", 25.0),
           ("LoVInDegrees", 265.0), ("Latin1InDegrees", 25.0), ("Latin2InDegrees", 25.0),
           ("DxInMetres", 81270.5), ("DyInMetres", 81270.5), ("iScansNegatively", 0),
           ("jScansPositively", 1)]
SOUTH_LAMBERT = [("gridDefinitionTemplateNumber", 30), ("shapeOfTheEarth", 6), ("Nx", 41),
                 ("Ny", 31), ("latitudeOfFirstGridPointInDegrees", -36.931023),
                 ("longitudeOfFirstGridPointInDegrees", 112.905229), ("LaDInDegrees", -25.0),
                 ("LoVInDegrees", 135.0), ("Latin1InDegrees", -25.0), ("Latin2InDegrees", -25.0),
                 ("DxInMetres", 100000.0), ("DyInMetres", 100000.0), ("projectionCentreFlag", 128),
                 ("iScansNegatively", 0), ("jScansPositively", 1)]
POLAR = [("Nx", 53), ("Ny", 57), ("latitudeOfFirstGridPointInDegrees", 7.647),
         ("longitudeOfFirstGridPointInDegrees", 226.557), ("orientationOfTheGridInDegrees", 255.0),
         ("LaDInDegrees", 60.0), ("projectionCentreFlag", 0), ("DxInMetres", 190500.0),
         ("DyInMetres", 190500.0), ("iScansNegatively", 0), ("jScansPositively", 1)]
SOUTH = [("Nx", 31), ("Ny", 31), ("latitudeOfFirstGridPointInDegrees", -33.680866),
         ("longitudeOfFirstGridPointInDegrees", 225.0), ("orientationOfTheGridInDegrees", 0.0),
         ("LaDInDegrees", -60.0), ("projectionCentreFlag", 128), ("DxInMetres", 300000.0),
         ("DyInMetres", 300000.0), ("iScansNegatively", 0), ("jScansPositively", 1)]
NGM = [("Nx", 53), ("Ny", 57), ("latitudeOfFirstGridPointInDegrees", 7.647),
       ("longitudeOfFirstGridPointInDegrees", 226.557), ("orientationOfTheGridInDegrees", 255.0),
       ("DxInMetres", 190500), ("DyInMetres", 190500), ("projectionCentreFlag", 0),
       ("iScansNegatively", 0), ("jScansPositively", 1), ("centre", 7),
       ("table2Version", 2), ("indicatorOfTypeOfLevel", 100), ("level", 850)]
MERCATOR = [("gridDefinitionTemplateNumber", 10), ("shapeOfTheEarth", 6), ("Ni", 30),
            ("Nj", 20), ("latitudeOfFirstGridPointInDegrees", 10.0),
            ("longitudeOfFirstGridPointInDegrees", 260.0), ("LaDInDegrees", 20.0),
            ("latitudeOfLastGridPointInDegrees", 27.156356),
            ("longitudeOfLastGridPointInDegrees", 287.753106), ("orientationOfTheGridInDegrees", 0),
            ("DiInMetres", 100000.0), ("DjInMetres", 100000.0), ("iScansNegatively", 0),
            ("jScansPositively", 1)]
LATLON = [("Ni", 24), ("Nj", 13), ("latitudeOfFirstGridPointInDegrees", 60.0),
          ("longitudeOfFirstGridPointInDegrees", 300.0),
          ("latitudeOfLastGridPointInDegrees", 30.0), ("longitudeOfLastGridPointInDegrees", 357.5),
          ("iDirectionIncrementInDegrees", 2.5), ("jDirectionIncrementInDegrees", 2.5)]

LCC_211 = "+proj=lcc +lat_1=25 +lat_2=25 +lat_0=25 +lon_0=265 +R=%r" % R2
STERE_5 = "+proj=stere +lat_0=90 +lat_ts=60 +lon_0=255 +R=%r"

# case, sample, keys, component flags (8: along the grid's axes), projection
CASES = [
    ("latlon", "GRIB2", LATLON, 0, None),
    ("gaussian", "regular_gg_sfc_grib2", [], 0, None),
    ("mercator", "GRIB2", MERCATOR, 0, None),
    ("lambert_grid", "GRIB2", LAMBERT, 8, LCC_211),
    ("lambert_earth", "GRIB2", LAMBERT, 0, LCC_211),
    ("lambert_south_grid", "GRIB2", SOUTH_LAMBERT, 8,
     "+proj=lcc +lat_1=-25 +lat_2=-25 +lat_0=-25 +lon_0=135 +R=%r" % R2),
    ("polar_grid", "polar_stereographic_pl_grib2", POLAR, 8, STERE_5 % R2),
    ("polar_earth", "polar_stereographic_pl_grib2", POLAR, 0, STERE_5 % R2),
    ("polar_south_grid", "polar_stereographic_pl_grib2", SOUTH, 8,
     "+proj=stere +lat_0=-90 +lat_ts=-60 +lon_0=0 +R=%r" % R2),
    ("polar_grib1_grid", "polar_stereographic_pl_grib1", NGM, 8, STERE_5 % R1),
]


def u_of(i, j):
    return (3 * i + 5 * j) % 7 - 3


def v_of(i, j):
    return (2 * i + 7 * j) % 5 - 2


def chosen(i, j):
    return (13 * i + 7 * j) % 29 == 0


def positions(sample, keys, flags):
    """ni, nj, whether rows run north, and ecCodes' latitudes and longitudes."""
    h = eccodes.codes_grib_new_from_samples(sample)
    for key, value in keys:
        eccodes.codes_set(h, key, value)
    eccodes.codes_set(h, "resolutionAndComponentFlags",
                      (eccodes.codes_get(h, "resolutionAndComponentFlags") & ~8) | flags)
    ni = eccodes.codes_get(h, "Nx" if eccodes.codes_is_defined(h, "Nx") else "Ni")
    nj = eccodes.codes_get(h, "Ny" if eccodes.codes_is_defined(h, "Ny") else "Nj")
    north = eccodes.codes_get(h, "jScansPositively") == 1
    eccodes.codes_set_values(h, [0.0] * (ni * nj))
    lats = eccodes.codes_get_array(h, "latitudes")
    lons = eccodes.codes_get_array(h, "longitudes")
    eccodes.codes_release(h)
    return ni, nj, north, lats, lons


def turn_of(proj, geod, lat, lon):
    x, y = proj(lon, lat)
    lon2, lat2 = proj(x, y + 10.0, inverse=True)
    return geod.inv(lon, lat, lon2, lat2)[0]


def main():
    with open(OUT, "w") as out:
        out.write("case,i,j,lat,lon,u,v,turn,direction\n")
        for name, sample, keys, flags, projection in CASES:
            ni, nj, north, lats, lons = positions(sample, keys, flags)
            proj = pyproj.Proj(projection) if projection else None
            radius = R1 if "grib1" in sample else R2
            geod = pyproj.Geod(a=radius, b=radius)
            for j in range(1, nj + 1):
                for i in range(1, ni + 1):
                    if not chosen(i, j):
                        continue
                    k = (j - 1 if north else nj - j) * ni + (i - 1)
                    lat, lon = lats[k], lons[k]
                    u, v = u_of(i, j), v_of(i, j)
                    turn = turn_of(proj, geod, lat, lon) if proj else 0.0
                    if u == 0 and v == 0:
                        direction = 0.0
                    else:
                        towards = math.degrees(math.atan2(u, v)) + (turn if flags else 0.0)
                        direction = (towards + 180) % 360
                        direction = 360.0 if direction == 0 else direction
                    out.write("%s,%d,%d,%.6f,%.6f,%d,%d,%.5f,%.5f\n"
                              % (name, i, j, lat, lon % 360, u, v, turn, direction))


main()
