#!/usr/bin/python3
"""Writes data/wind_reference.txt: kinematics of a random smooth wind,
computed independently with numpy, for the wind-operator tests.

The wind is a sum of sine waves with random coefficients:
    u(i, j) = sum_k A_k sin(B_k i + C_k j + D_k)   (first TERMS terms)
    v(i, j) = sum_k A_k sin(B_k i + C_k j + D_k)   (next TERMS terms)
evaluated in double precision and rounded to 32-bit floats, as the tests
build it. Derivatives are centred differences over the grid interval.

Output: line 1 "nx ny interval terms", then 2*terms lines "A B C D", then
one line per interior point "i j vorticity divergence deformation axis_x
axis_y" (axis_x, axis_y: the deformation as a vector along the axis of
dilatation).
"""
import os
import numpy as np

NX, NY, INTERVAL, TERMS = 16, 12, 10000.0, 3

rng = np.random.default_rng(20261212)
coef = np.column_stack([
    rng.uniform(2.0, 10.0, 2 * TERMS),    # amplitude, m/s
    rng.uniform(0.15, 0.6, 2 * TERMS),    # wave number along i
    rng.uniform(0.15, 0.6, 2 * TERMS),    # wave number along j
    rng.uniform(0.0, 2 * np.pi, 2 * TERMS),
])

i = np.arange(1, NX + 1, dtype=np.float64)[None, :]
j = np.arange(1, NY + 1, dtype=np.float64)[:, None]


def field(rows):
    f = np.zeros((NY, NX))
    for a, b, c, d in rows:
        f += a * np.sin(b * i + c * j + d)
    return f.astype(np.float32).astype(np.float64)


u = field(coef[:TERMS])
v = field(coef[TERMS:])
# Arrays are [j, i]: axis 1 is x, axis 0 is y.
ux = np.gradient(u, INTERVAL, axis=1)
uy = np.gradient(u, INTERVAL, axis=0)
vx = np.gradient(v, INTERVAL, axis=1)
vy = np.gradient(v, INTERVAL, axis=0)

vort = vx - uy
div = ux + vy
st = ux - vy
sh = vx + uy
deform = np.hypot(st, sh)
theta = 0.5 * np.arctan2(sh, st)            # axis of dilatation
axis_x = deform * np.abs(np.cos(theta))
axis_y = deform * np.sin(theta) * np.sign(np.cos(theta))

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "wind_reference.txt")
with open(out, "w") as fh:
    fh.write(f"{NX} {NY} {INTERVAL!r} {TERMS}\n")
    for row in coef:
        fh.write(" ".join(repr(float(x)) for x in row) + "\n")
    for jj in range(1, NY - 1):
        for ii in range(1, NX - 1):
            vals = (vort, div, deform, axis_x, axis_y)
            fh.write(f"{ii + 1} {jj + 1} " + " ".join(f"{float(a[jj, ii]):.9e}" for a in vals) + "\n")
