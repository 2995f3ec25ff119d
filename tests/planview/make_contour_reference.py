#!/usr/bin/python3
"""Writes data/contour_reference.txt: the crossing points of a few contour
levels of two small fields, computed by contourpy (Debian python3-contourpy),
for the contour walk's test. Positions are grid columns and rows counted
from 1 (rows from the south). The fields have no missing values and no grid
value on a level; levels whose lines include one of fewer than 3 points are
left out (the tracer does not draw those).

It also times contourpy on the contour benchmark's field (1000 x 1000, the
levels the tracer picks for an interval of 2, with and without the missing
block) and writes the times as comment lines. Run it from this folder."""
import math
import time

import contourpy
import numpy as np


def field_a(i, j):
    return 10.0 * math.sin(i / 2.1) * math.cos(j / 1.7) + 0.8 * i - 0.35 * j + 0.0123


def field_b(i, j):
    return (i - 5.2) ** 2 - 0.6 * (j - 6.1) ** 2 + 14.0 * math.exp(-((i - 3) ** 2 + (j - 9) ** 2) / 4.0)


def bench_field(i, j):
    # The same formula as bench/contour_bench.cpp.
    return 90.0 * math.sin(i / 97.0) * math.cos(j / 71.0) + 0.01 * (i - j) + 0.0173


def grid(f, nx, ny):
    z = np.empty((ny, nx))
    for j in range(ny):
        for i in range(nx):
            z[j, i] = np.float32(f(i + 1, j + 1))
    return z


def crossings(z, level):
    ny, nx = z.shape
    x, y = np.meshgrid(np.arange(1, nx + 1, dtype=float), np.arange(1, ny + 1, dtype=float))
    gen = contourpy.contour_generator(x, y, z, name="serial", corner_mask=False,
                                      line_type=contourpy.LineType.Separate)
    return gen.lines(level)


def main():
    fields = [(field_a, 12, 9, [-8.25, -2.5, 0.75, 3.3, 9.1]),
              (field_b, 9, 11, [-6.6, 0.5, 4.25, 12.2, 20.7])]
    with open("data/contour_reference.txt", "w") as out:
        out.write("# field nx ny values (rows from the south); level V x y x y ...\n")
        out.write(f"# contourpy {contourpy.__version__}, serial algorithm, no corner mask\n")
        for f, nx, ny, levels in fields:
            z = grid(f, nx, ny)
            out.write(f"field {nx} {ny} " + " ".join(f"{v:.9g}" for v in z.flatten()) + "\n")
            for level in levels:
                assert not np.any(z == np.float32(level)), level
                lines = crossings(z, level)
                if not lines or any(len(line) < 3 for line in lines):
                    continue
                pts = {(round(float(p[0]), 7), round(float(p[1]), 7)) for line in lines for p in line}
                out.write(f"level {level} " + " ".join(f"{x:.7f} {y:.7f}" for x, y in sorted(pts)) + "\n")

        # The benchmark: contourpy's time for the same field and levels.
        n = 1000
        i = np.arange(1, n + 1, dtype=float)
        I, J = np.meshgrid(i, i)
        z = (90.0 * np.sin(I / 97.0) * np.cos(J / 71.0) + 0.01 * (I - J) + 0.0173).astype(np.float32)
        z = z.astype(float)
        lo, hi = float(z.min()), float(z.max())
        levels = np.arange(2.0 * (math.floor(lo / 2.0) + 1), hi, 2.0)
        for name, mask in (("whole field", None), ("10% missing block", True)):
            zz = z
            if mask:
                zz = np.ma.masked_array(z, mask=np.zeros_like(z, dtype=bool))
                zz.mask[342:658, 342:658] = True
            gen = contourpy.contour_generator(I, J, zz, name="serial", corner_mask=False,
                                              line_type=contourpy.LineType.Separate)
            best = math.inf
            for _ in range(3):
                t = time.perf_counter()
                for level in levels:
                    gen.lines(level)
                best = min(best, time.perf_counter() - t)
            out.write(f"# bench {name}: {len(levels)} levels, {best * 1000:.1f} ms per plot\n")


if __name__ == "__main__":
    main()
