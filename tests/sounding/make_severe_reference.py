#!/usr/bin/python3
"""Prints reference values for tests/sounding/severe_weather_test.cpp,
computed independently of the library:

- the 21-level layer mean winds (850 to 250 hPa, pressure-weighted and
  plain) of the test profile, each level's wind components interpolated in
  ln p between the nearest levels with a wind;
- the downdraft CAPE of the test soundings: the source is the middle of the
  100 hPa layer, starting at a level with a dew point in the lowest 400 hPa,
  of lowest mean equivalent potential temperature (the plain mean of the
  segment means over the layer's ends and the levels between them, the ends
  interpolated in ln p); the equivalent potential temperature is that of
  the parcel lifted dry to its closed-form condensation level and then along
  a pseudo-adiabat (RK4 in pressure) to 100 hPa; the downdraft starts
  saturated at the source's wet-bulb temperature, descends along the
  pseudo-adiabat level by level to the surface, and the energy is the
  trapezoid -4.9 dz (dT/T at both ends) on air temperatures.

Run from anywhere: python3 tests/sounding/make_severe_reference.py
"""
import math

from pseudo_adiabat import moist_lift as moist
from reference_soundings import ok, read

def column_at(rows, col, p, usable=None):
    """Column col at p in ln p between the nearest usable levels."""
    usable = usable or (lambda r: ok(r[col]))
    pts = [r for r in rows if usable(r)]
    for below, above in zip(pts, pts[1:]):
        if below[0] == p:
            return below[col]
        if below[0] > p > above[0]:
            f = math.log(below[0] / p) / math.log(below[0] / above[0])
            return below[col] + (above[col] - below[col]) * f
    return pts[-1][col] if pts and pts[-1][0] == p else None


def mean_winds(rows, bottom, top):
    # Components as the library forms them (no sign change).
    comp = [r + [r[5] * math.sin(math.radians(r[4])), r[5] * math.cos(math.radians(r[4]))]
            for r in rows]
    has_wind = lambda r: ok(r[4]) and ok(r[5])
    step = (bottom - top) / 20
    sums = [0.0] * 6
    for i in range(21):
        p = bottom - i * step
        u, v = column_at(comp, 6, p, has_wind), column_at(comp, 7, p, has_wind)
        sums = [a + b for a, b in zip(sums, (u * p, v * p, p, u, v, 1))]
    return sums[0] / sums[2], sums[1] / sums[2], sums[3] / sums[5], sums[4] / sums[5]


def condensation(p, t, td):
    b = 4098.026 / (td + 237.3) ** 2
    a = 1 / ((t + 273.16) * 0.28541)
    return p * math.exp(a * b * (t - td) / (a - b)), t + b * (t - td) / (a - b)


def thetae(p, t, td, memo={}):
    key = (p, t, td)
    if key not in memo:
        pl, tl = condensation(p, t, td)
        memo[key] = (moist(tl, pl, 100) + 273.15) * 10 ** 0.28571428 - 273.15
    return memo[key]


def mean_thetae(rows, lower, upper):
    ends = []
    for p in (lower, upper):
        t, td = column_at(rows, 2, p), column_at(rows, 3, p)
        if t is None or td is None:
            return None
        ends.append(thetae(p, t, td))
    inner = [thetae(r[0], r[2], r[3]) for r in rows
             if upper < r[0] < lower and ok(r[2]) and ok(r[3])]
    pts = [ends[0]] + inner + [ends[1]]
    return sum((a + b) / 2 for a, b in zip(pts, pts[1:])) / (len(pts) - 1)


def dcape(rows):
    sfc = next(i for i, r in enumerate(rows) if ok(r[2]))
    limit = rows[sfc][0] - 400
    top = len(rows) - 1
    while top > 0 and rows[top][0] < limit:
        top -= 1
    last = top - 2 if rows[top][0] == limit else top - 1
    lowest, source = 1000, None
    for r in rows[:last + 1]:
        if not ok(r[3]):
            continue
        m = mean_thetae(rows, r[0], r[0] - 100)
        if m is not None and m < lowest:
            lowest, source = m, r[0] - 50
    t, td = column_at(rows, 2, source), column_at(rows, 3, source)
    pl, tl = condensation(source, t, td)
    tp, pe, te, z = moist(tl, pl, source), source, t, column_at(rows, 1, source)
    energy = 0.0
    for r in reversed([r for r in rows[sfc:] if r[0] > source]):
        tp2 = moist(tp, pe, r[0])
        if ok(te) and ok(r[2]):
            energy -= 4.9 * (z - r[1]) * ((tp - te) / (te + 273.15) + (tp2 - r[2]) / (r[2] + 273.15))
        pe, tp, te, z = r[0], tp2, r[2], r[1]
    return source, energy


print("test profile 850-250 hPa: weighted u, v; plain u, v (knots, UCOMP/VCOMP)")
print(" %.4f %.4f %.4f %.4f" % mean_winds(read("sharppy/test_profile_sounding.txt"), 850, 250))
for name in ("sharppy/14061619.OAX", "metpy/may22_sounding.table.txt",
             "metpy/may4_sounding.table.txt", "metpy/20110522_OUN_12Z.table.txt",
             "metpy/jan20_sounding.table.txt"):
    print("%s DCAPE: source %.1f hPa, %.1f J/kg" % ((name,) + dcape(read(name))))
