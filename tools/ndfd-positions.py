#!/usr/bin/env python3
"""usage: tools/ndfd-positions.py > tests/converters/data/ndfd_lambert_positions.csv

Writes the reference positions of the national digital forecast grid of the
contiguous states (2145 x 1377 points of 2539.703 m, Lambert conformal true
at 25 N, oriented along 265 E, on the sphere of 6371.2 km, its first point at
20.191999 N 238.445999 E: the grid of the shared ds.minrh.bin) from pyproj
(Debian python3-pyproj): column and row from 1 (rows from the south), the
latitude and the longitude east, to 1E-7 degree. Run once; the converter
tests read the file.
"""
from pyproj import Proj

GRID = "+proj=lcc +lat_1=25 +lat_2=25 +lat_0=25 +lon_0=265 +R=6371200 +units=m +no_defs"
FIRST = (238.445999, 20.191999)  # longitude, latitude
STEP = 2539.703
POINTS = [(1, 1), (2145, 1), (1, 1377), (2145, 1377), (1073, 689),
          (1000, 600), (500, 1200), (2000, 100), (1073, 1), (1, 689)]


def main():
    p = Proj(GRID)
    x0, y0 = p(*FIRST)
    print("i,j,lat,lon")
    for i, j in POINTS:
        lon, lat = p(x0 + (i - 1) * STEP, y0 + (j - 1) * STEP, inverse=True)
        print("%d,%d,%.7f,%.7f" % (i, j, lat, lon))


if __name__ == "__main__":
    main()
