#!/usr/bin/python3
"""Fills the last column of data/gfs_wet_bulb_reference.csv: the wet-bulb
temperature of every level of twenty columns of the shared GFS run, as
MetPy's wet_bulb_temperature documents its method (Normand's rule): the
parcel lifted dry to its condensation level, then brought down the moist
adiabat to its own pressure.

The columns (point, pressure, temperature, dew point) are the program's
own: the run converted by NGRB2VLM32 with the default user files, then
"SKEW" at each point, the profile the diagram draws (the ground, then every
level above it to 100 hPa) as the sounding record holds it after the line.

MetPy could not be installed here (no route to its package registry): its
routines are written out below as its documentation and source give them,
with its constants (metpy.constants: Rd, epsilon, Cp_d = 3.5 Rd, kappa =
2/7, a constant Lv) and Bolton's vapour pressure over water:
- lcl: the fixed point of p = p0 (Td(p) / T)^(1/kappa), Td(p) the dew point
  of the vapour pressure p w / (epsilon + w) of the parcel's mixing ratio,
  solved here by bisection to 1E-10 hPa; the condensation temperature is
  that dew point.
- moist_lapse: dT/dp = (Rd T + Lv rs) / (Cp_d + Lv^2 rs epsilon / (Rd T^2))
  / p, rs the saturation mixing ratio, integrated here by RK4 in steps of
  at most 0.05 hPa (MetPy's adaptive RK45 to 1.5E-8 relative: both within
  1E-5 K of the exact curve).
MetPy releases from 1.7 form the vapour pressure by Ambaum (2020) in place
of Bolton; on these columns the two differ by less than 0.03 K.

Run from anywhere: python3 tests/converters/make_wet_bulb_reference.py
"""
import csv
import math
import os

RD = 8.314462618 / 28.96546e-3
RV = 8.314462618 / 18.015268e-3
EPSILON = RD / RV
CP_D = 3.5 * RD
KAPPA = RD / CP_D
LV = 2.50084e6
T0 = 273.15

PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data",
                    "gfs_wet_bulb_reference.csv")


def es(t):
    """Bolton's saturation vapour pressure (hPa) over water at t (K)."""
    return 6.112 * math.exp(17.67 * (t - T0) / (t - 29.65))


def dewpoint(e):
    """The dew point (K) of vapour pressure e (hPa), Bolton's inverse."""
    v = math.log(e / 6.112)
    return T0 + 243.5 * v / (17.67 - v)


def mixing_ratio(e, p):
    return EPSILON * e / (p - e)


def lcl(p0, t, td):
    """Pressure (hPa) and temperature (K) of the condensation level."""
    w = mixing_ratio(es(td), p0)

    def gap(p):  # dry adiabat less the dew point of the parcel's vapour
        return t * (p / p0) ** KAPPA - dewpoint(p * w / (EPSILON + w))

    if gap(p0) <= 0:
        return p0, t
    lo, hi = 1.0, p0
    while hi - lo > 1e-10:
        mid = 0.5 * (lo + hi)
        if gap(mid) > 0:
            hi = mid
        else:
            lo = mid
    p = 0.5 * (lo + hi)
    return p, dewpoint(p * w / (EPSILON + w))


def slope(p, t):
    rs = mixing_ratio(es(t), p)
    return (RD * t + LV * rs) / (CP_D + LV * LV * rs * EPSILON / (RD * t * t)) / p


def moist_lapse(p1, t1, p2):
    """Temperature (K) at p2 on the moist adiabat through (p1, t1)."""
    n = max(1, int(math.ceil(abs(p2 - p1) / 0.05)))
    h = (p2 - p1) / n
    p, t = p1, t1
    for _ in range(n):
        k1 = slope(p, t)
        k2 = slope(p + h / 2, t + h / 2 * k1)
        k3 = slope(p + h / 2, t + h / 2 * k2)
        k4 = slope(p + h, t + h * k3)
        t += h / 6 * (k1 + 2 * k2 + 2 * k3 + k4)
        p += h
    return t


def wet_bulb(p, t, td):
    """Wet-bulb temperature (C) of (p hPa, t C, td C)."""
    pl, tl = lcl(p, t + T0, min(td, t) + T0)
    return moist_lapse(pl, tl, p) - T0


def main():
    with open(PATH, newline="") as f:
        lines = f.read().splitlines()
    head = [l for l in lines if l.startswith("#")]
    rows = list(csv.reader(l for l in lines if not l.startswith("#")))
    out = [rows[0]]
    for r in rows[1:]:
        p, t, td = float(r[2]), float(r[3]), float(r[4])
        out.append(r[:5] + ["%.3f" % wet_bulb(p, t, td)])
    with open(PATH, "w", newline="") as f:
        for l in head:
            f.write(l + "\n")
        csv.writer(f, lineterminator="\n").writerows(out)


if __name__ == "__main__":
    main()
