#!/usr/bin/python3
"""Writes data/spline_reference.txt: a natural cubic spline in the chord
length through a few device points, sampled as the line smoothing samples
it (curve step 30 pixels, density 1: trunc(chord / 30) points inserted
evenly in each segment). Needs SciPy (Debian python3-scipy); run it from
this folder."""
import math

import numpy as np
from scipy.interpolate import CubicSpline

STEP = 30.0
points = [(0, 0), (40, 30), (100, 20), (130, 90), (90, 140), (20, 120)]

x = np.array([p[0] for p in points], dtype=float)
y = np.array([p[1] for p in points], dtype=float)
chords = np.hypot(np.diff(x), np.diff(y))
s = np.concatenate(([0.0], np.cumsum(chords)))
sx = CubicSpline(s, x, bc_type="natural")
sy = CubicSpline(s, y, bc_type="natural")

with open("data/spline_reference.txt", "w") as out:
    out.write("# input points, then the smoothed line (x y per row)\n")
    out.write(" ".join(f"{px} {py}" for px, py in points) + "\n")
    for i, t in enumerate(chords):
        n = math.trunc(t / STEP)
        for j in range(n + 1):
            u = s[i] + j * t / (n + 1)
            out.write(f"{float(sx(u)):.6f} {float(sy(u)):.6f}\n")
    out.write(f"{x[-1]:.6f} {y[-1]:.6f}\n")
