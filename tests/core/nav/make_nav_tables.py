#!/usr/bin/env python3
"""Writes the navigation reference tables under tests/core/nav/data/.

Run once, outside the build, with the PROJ command-line tools installed
(Debian package proj-bin): python3 tests/core/nav/make_nav_tables.py

Each table starts with '#' comment lines naming the grid and, for the polar
grids, the pole position; then one line per sample point:
    i j lat lon
with i, j absolute grid coordinates (first point (1, 1)) and lat, lon in
degrees, longitudes east-positive in (-180, 180]. The Gaussian table instead
lists the Gauss-Legendre latitudes of its grid, north to south.
"""
import math
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "data")


def proj(args, points, inverse=False):
    """Runs proj over (a, b) pairs; returns the converted pairs."""
    cmd = ["proj", "-f", "%.9f"] + (["-I"] if inverse else []) + args.split()
    text = "".join("%.9f %.9f\n" % p for p in points)
    out = subprocess.run(cmd, input=text, capture_output=True, text=True, check=True).stdout
    return [tuple(float(v) for v in line.split()[:2]) for line in out.splitlines()]


def fold(lon):
    while lon > 180:
        lon -= 360
    while lon <= -180:
        lon += 360
    return lon


def samples(im, jm, step):
    ii = sorted(set(list(range(1, im + 1, step)) + [im]))
    jj = sorted(set(list(range(1, jm + 1, step)) + [jm]))
    return [(i, j) for j in jj for i in ii]


def write(name, header, rows):
    with open(os.path.join(OUT, name), "w") as f:
        for h in header:
            f.write("# %s\n" % h)
        for r in rows:
            f.write(" ".join("%.6f" % v if isinstance(v, float) else str(v) for v in r) + "\n")


def projected_grid(name, header, args, lat1, lon1, dx, dy, im, jm, step, pole=False):
    """A grid laid out in the projection's plane: point (i, j) lies at
    (x1 + (i-1) dx, y1 + (j-1) dy) from the first point's projection."""
    (x1, y1), = proj(args, [(lon1, lat1)])
    pts = samples(im, jm, step)
    plane = [(x1 + (i - 1) * dx, y1 + (j - 1) * dy) for i, j in pts]
    earth = proj(args, plane, inverse=True)
    if pole:
        header = header + ["pole %.6f %.6f" % (1 - x1 / dx, 1 - y1 / dy)]
    rows = [(i, j, lat, fold(lon)) for (i, j), (lon, lat) in zip(pts, earth)]
    write(name, header, rows)


def gauss_legendre(n):
    """Latitudes (degrees, north to south) of the n Gauss-Legendre roots."""
    roots = []
    for k in range(1, n // 2 + 1):
        x = math.cos(math.pi * (k - 0.25) / (n + 0.5))
        for _ in range(100):
            p0, p1 = 1.0, x
            for m in range(1, n):
                p0, p1 = p1, ((2 * m + 1) * x * p1 - m * p0) / (m + 1)
            dp = n * (p0 - x * p1) / (1 - x * x)
            dx = p1 / dp
            x -= dx
            if abs(dx) < 1e-15:
                break
        roots.append(x)
    lats = [math.degrees(math.asin(x)) for x in roots]
    mid = [0.0] if n % 2 else []
    return lats + mid + [-v for v in reversed(lats)]


def main():
    os.makedirs(OUT, exist_ok=True)
    # Lambert conformal like grid 211: tangent at 25N, 81.2705 km.
    projected_grid("nav_lambert.txt",
                   ["Lambert conformal 93x65, first point 12.190 -133.459, orientation -95, "
                    "true latitude 25, 81.271 km, sphere 6371.2 km"],
                   "+proj=lcc +lat_1=25 +lat_2=25 +lat_0=25 +lon_0=-95 +R=6371200",
                   12.190, -133.459, 81271.0, 81271.0, 93, 65, 8)
    # Southern Lambert: tangent at 35S.
    projected_grid("nav_lambert_south.txt",
                   ["Lambert conformal 60x50, first point -50 110, orientation 135, "
                    "true latitude -35, 60 km, sphere 6371.2 km"],
                   "+proj=lcc +lat_1=-35 +lat_2=-35 +lat_0=-35 +lon_0=135 +R=6371200",
                   -50.0, 110.0, 60000.0, 60000.0, 60, 50, 7)
    # Polar stereographic like grid 104, true at 60N, sphere and ellipsoid.
    projected_grid("nav_polar_sphere.txt",
                   ["polar stereographic 147x110, first point -0.268 -139.475, orientation -105, "
                    "true at 60N, 90.755 km, sphere 6371.2 km"],
                   "+proj=stere +lat_0=90 +lat_ts=60 +lon_0=-105 +R=6371200",
                   -0.268, -139.475, 90755.0, 90755.0, 147, 110, 9, pole=True)
    projected_grid("nav_polar_ellipsoid.txt",
                   ["polar stereographic 147x110, first point -0.268 -139.475, orientation -105, "
                    "true at 60N, 90.755 km, WGS84 ellipsoid"],
                   "+proj=stere +lat_0=90 +lat_ts=60 +lon_0=-105 +ellps=WGS84",
                   -0.268, -139.475, 90755.0, 90755.0, 147, 110, 9, pole=True)
    projected_grid("nav_polar_south.txt",
                   ["polar stereographic 100x100, first point -30 -35, orientation 100, "
                    "true at 60S, 100 km, sphere 6371.2 km"],
                   "+proj=stere +lat_0=-90 +lat_ts=-60 +lon_0=100 +R=6371200",
                   -30.0, -35.0, 100000.0, 100000.0, 100, 100, 9, pole=True)
    # Mercator: 5 degrees a column, 400 km a row, true at 22.5.
    args = "+proj=merc +lat_ts=22.5 +R=6371200"
    (x1, y1), = proj(args, [(0.0, -48.09)])
    dx = 6371200 * math.cos(math.radians(22.5)) * math.radians(5.0)
    pts = samples(72, 23, 4)
    earth = proj(args, [(x1 + (i - 1) * dx, y1 + (j - 1) * 400000.0) for i, j in pts],
                 inverse=True)
    write("nav_mercator.txt",
          ["Mercator 72x23, first point -48.09 0, 5 degrees a column, 400 km a row, "
           "true at 22.5, sphere 6371.2 km"],
          [(i, j, lat, fold(lon)) for (i, j), (lon, lat) in zip(pts, earth)])
    # Latitude/longitude: 1 degree, 41x31 from 20N 130W (an equidistant
    # cylindrical plane on the sphere).
    args = "+proj=eqc +R=6371200"
    d = 6371200 * math.radians(1.0)
    (x1, y1), = proj(args, [(-130.0, 20.0)])
    pts = samples(41, 31, 5)
    earth = proj(args, [(x1 + (i - 1) * d, y1 + (j - 1) * d) for i, j in pts], inverse=True)
    write("nav_latlon.txt", ["latitude/longitude 41x31, 1 degree, first point 20 -130"],
          [(i, j, lat, fold(lon)) for (i, j), (lon, lat) in zip(pts, earth)])
    # Gaussian latitudes of a 192x94 grid.
    write("nav_gaussian94.txt", ["Gauss-Legendre latitudes, 94 rows, north to south"],
          [(k + 1, v) for k, v in enumerate(gauss_legendre(94))])


if __name__ == "__main__":
    main()
