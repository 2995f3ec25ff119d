#!/usr/bin/python3
"""Writes data/parcel_reference.csv: CAPE of the surface, mixed-layer and
most-unstable parcels of the test soundings, computed independently of the
library's saturated adiabat, for tests/sounding/parcel_lifting_test.cpp.

The parcels are chosen as the library defines them (the surface level; the
pair means of potential temperature and of dew point and pressure over the
lowest 100 hPa; the warmest wet-bulb potential temperature of the lowest
300 hPa), lifted dry to the closed-form condensation level and then along a
pseudo-adiabat integrated with RK4 in pressure (Bolton's vapour pressure, a
latent heat falling 2370 J/kg per kelvin). Virtual temperatures use the
library's Wobus vapour pressure with the Magnus enhancement; the energy is
the trapezoid 4.9 dz (dTv/Tv at both ends), summed where positive over every
layer from the condensation level to the top of the profile.

Run from anywhere: python3 tests/sounding/make_parcel_reference.py
"""
import math
import os

from pseudo_adiabat import moist_lift

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "..", "shared", "data", "soundings")
SOUNDINGS = [
    ("sharppy/14061619.OAX", "oax"),
    ("metpy/may22_sounding.table.txt", "may22"),
    ("metpy/may4_sounding.table.txt", "may4"),
    ("metpy/20110522_OUN_12Z.table.txt", "oun"),
    ("metpy/jan20_sounding.table.txt", "jan20"),
]


def valid(x):
    return x is not None and -998 <= x <= 200000


def read(path):
    levels = []
    for line in open(path):
        if line.startswith(("#", "%")):
            continue
        parts = [x for x in line.replace(",", " ").split()]
        try:
            v = [float(x) for x in parts]
        except ValueError:
            continue
        if len(v) == 6:
            levels.append(v)
    return levels


def es_wobus(t):
    c = [0.99999684, -0.0090826955, 7.873617e-5, -6.111796e-7, 4.3884185e-9,
         -2.9883884e-11, 2.1874425e-13, -1.7892322e-15, 1.1112018e-17, -3.099457e-20]
    p = 0.0
    for a in reversed(c):
        p = p * t + a
    return 6.1078 / p ** 8


def mixratio(p, t):
    x = 0.02 * (t - 12.5 + 7500 / p)
    e = es_wobus(t) * (1 + 4.5e-6 * p + 0.0014 * x * x)
    return 621.97 * e / (p - e)


def virtemp(p, t, td):
    if not valid(td):
        return t
    w = mixratio(p, td) / 1000
    return (t + 273.15) * (1 + w / 0.62197) / (1 + w) - 273.15


def temp_at_mixrat(w, p):
    x = math.log10(w * p / (622 + w))
    return 10 ** (0.049864646 * x + 2.4082966) - 7.07475 + 38.9114 * (10 ** (0.0915 * x) - 1.2035) ** 2 - 273.15


def theta(p, t):
    return (t + 273.15) * (1000 / p) ** 0.28571428 - 273.15


def lcl(p, t, td):
    b = 4098.026 / (td + 237.3) ** 2
    a = 1 / ((t + 273.16) * 0.28541)
    return p * math.exp(a * b * (t - td) / (a - b)), t + b * (t - td) / (a - b)


class Sounding:
    def __init__(self, levels):
        self.lev = levels
        self.sfc = next(i for i, l in enumerate(levels) if valid(l[2]))

    def interp(self, col, p):
        """The column at p, in ln p between the nearest valid levels."""
        pts = [(l[0], l[col]) for l in self.lev if valid(l[col])]
        for (pb, vb), (pa, va) in zip(pts, pts[1:]):
            if pb == p:
                return vb
            if pb > p > pa:
                return vb + (va - vb) * math.log(pb / p) / math.log(pb / pa)
        if pts and pts[-1][0] == p:
            return pts[-1][1]
        return None

    def layer(self, col, pb, pt):
        pts = [pb] + [l[0] for l in self.lev if pt < l[0] < pb and valid(l[col])] + [pt]
        return pts

    def pair_mean(self, values):
        return sum((a + b) / 2 for a, b in zip(values, values[1:])) / (len(values) - 1)

    def parcel(self, kind):
        s = self.lev[self.sfc]
        psfc = s[0]
        if kind == "sb":
            return s[0], s[2], s[3]
        if kind == "ml":
            pts = self.layer(2, psfc, psfc - 100)
            th = self.pair_mean([theta(p, self.interp(2, p)) for p in pts])
            pts = self.layer(3, psfc, psfc - 100)
            tdm = self.pair_mean([self.interp(3, p) for p in pts])
            pm = self.pair_mean(pts)
            t = (th + 273.15) * (psfc / 1000) ** 0.28571428 - 273.15
            return psfc, t, temp_at_mixrat(mixratio(pm, tdm), psfc)
        best = None
        for p in self.layer(3, psfc, psfc - 300):
            t, td = self.interp(2, p), self.interp(3, p)
            if t is None or td is None:
                continue
            pl, tl = lcl(p, t, td)
            thw = moist_lift(tl, pl, 1000)
            if best is None or thw > best[0]:
                best = (thw, p, t, td)
        return best[1], best[2], best[3]

    def cape(self, p0, t0, td0):
        pl, tl = lcl(p0, t0, td0)
        bottom = min(pl, p0, self.lev[self.sfc][0])
        pts = [bottom] + [l[0] for l in self.lev if l[0] < bottom and valid(l[2])]
        total, prev, tp = 0.0, None, tl
        p_prev = pl
        for p in pts:
            tp = moist_lift(tp, p_prev, p)
            p_prev = p
            te = virtemp(p, self.interp(2, p), self.interp(3, p))
            z = self.interp(1, p)
            cur = (z, virtemp(p, tp, tp), te)
            if prev is not None:
                e = 4.9 * (cur[0] - prev[0]) * ((prev[1] - prev[2]) / (prev[2] + 273.15) + (cur[1] - cur[2]) / (cur[2] + 273.15))
                if e > 0:
                    total += e
            prev = cur
        return total


rows = []
for path, name in SOUNDINGS:
    snd = Sounding(read(os.path.join(DATA, path)))
    for kind in ("sb", "ml", "mu"):
        rows.append((name, kind, snd.cape(*snd.parcel(kind))))

out = os.path.join(HERE, "data", "parcel_reference.csv")
with open(out, "w") as f:
    f.write("sounding,parcel,cape\n")
    for name, kind, cape in rows:
        f.write("%s,%s,%.1f\n" % (name, kind, cape))
        print(name, kind, round(cape, 1))
