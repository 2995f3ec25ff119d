#!/usr/bin/python3
"""Prints the reference values of tests/soundingviews/nam_columns_test.cpp:
SHARPpy's most-unstable parcel (lowest 300 hPa), its CAPE and 500 hPa lifted
index, its bulk Richardson number, and the Showalter index, on the eight
NAM-like columns of tests/support/nam_columns.h as the panels hold them (the
ground, then the run's levels above it).

SHARPpy could not be installed here (no route to its package registry): its
sharptab routines are written out below by hand, as the package has them:
thermo (the Wobus function, satlift, wetlift, drylift, lcltemp, thalvl,
vappres, mixratio, virtemp), interp (linear in log10 p; pressure from height
in log10 p), params (most_unstable_level in 1 hPa steps, parcelx's moist
ascent from the condensation level with its positive area and its lifted
index where the ascent crosses 500 hPa, bulk_rich of a most-unstable parcel:
the ground to 6 km, pressure-weighted mean winds in 1 hPa steps) and winds
(mean_wind). SHARPpy has no Showalter index: the script forms it as MetPy's
showalter_index does (the 850 hPa parcel, MetPy's condensation level, the
pseudo-adiabat of tests/sounding/pseudo_adiabat.py, no virtual correction),
none where 850 hPa lies under the ground; and from 800 hPa, the panels'
lower standard level where the ground lies above 900 hPa.

Run from anywhere: python3 tests/soundingviews/make_nam_reference.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sounding"))
from pseudo_adiabat import bolton_es, moist_lift  # noqa: E402

ROCP = 0.28571428571428571
ZEROCNK = 273.15
EPS = 0.62197
G = 9.80665


def wobf(t):
    t = t - 20
    if t <= 0:
        npol = 1. + t * (-8.841660499999999e-3 + t * (1.4714143e-4 + t * (
            -9.671989000000001e-7 + t * (-3.2607217e-8 + t * (-3.8598073e-10)))))
        return 15.13 / npol ** 4
    ppol = t * (4.9618922e-07 + t * (-6.1059365e-09 + t * (
        3.9401551e-11 + t * (-1.2588129e-13 + t * (1.6688280e-16)))))
    ppol = 1 + t * (3.6182989e-03 + t * (-1.3603273e-05 + ppol))
    return (29.93 / ppol ** 4) + (0.96 * t) - 14.8


def theta(p, t, p2=1000.):
    return ((t + ZEROCNK) * (p2 / p) ** ROCP) - ZEROCNK


def satlift(p, thetam, conv=0.1):
    if math.fabs(p - 1000.) - 0.001 <= 0:
        return thetam
    eor = 999
    while math.fabs(eor) - conv > 0:
        if eor == 999:
            pwrp = (p / 1000.) ** ROCP
            t1 = (thetam + ZEROCNK) * pwrp - ZEROCNK
            e1 = wobf(t1) - wobf(thetam)
            rate = 1
        else:
            rate = (t2 - t1) / (e2 - e1)
            t1 = t2
            e1 = e2
        t2 = t1 - (e1 * rate)
        e2 = (t2 + ZEROCNK) / pwrp - ZEROCNK
        e2 += wobf(t2) - wobf(e2) - thetam
        eor = e2 * rate
    return t2 - eor


def wetlift(p, t, p2):
    thta = theta(p, t, 1000.)
    thetam = thta - wobf(thta) + wobf(t)
    return satlift(p2, thetam)


def lcltemp(t, td):
    s = t - td
    dlt = s * (1.2185 + 0.001278 * t + s * (-0.00219 + 1.173e-5 * s - 0.0000052 * t))
    return t - dlt


def thalvl(th, t):
    return 1000. / (((th + ZEROCNK) / (t + ZEROCNK)) ** (1. / ROCP))


def drylift(p, t, td):
    t2 = lcltemp(t, td)
    return thalvl(theta(p, t, 1000.), t2), t2


def vappres(t):
    pol = t * (1.1112018e-17 + (t * -3.0994571e-20))
    pol = t * (2.1874425e-13 + (t * (-1.789232e-15 + pol)))
    pol = t * (4.3884180e-09 + (t * (-2.988388e-11 + pol)))
    pol = t * (7.8736169e-05 + (t * (-6.111796e-07 + pol)))
    pol = 0.99999683 + (t * (-9.082695e-03 + pol))
    return 6.1078 / pol ** 8


def mixratio(p, t):
    x = 0.02 * (t - 12.5 + (7500. / p))
    wfw = 1. + (0.0000045 * p) + (0.0014 * x * x)
    fwesw = wfw * vappres(t)
    return 621.97 * (fwesw / (p - fwesw))


def virtemp(p, t, td):
    tk = t + ZEROCNK
    w = 0.001 * mixratio(p, td)
    return (tk * (1. + w / EPS) / (1. + w)) - ZEROCNK


class Profile:
    """pres falling from the ground; hght m MSL; tmpc, dwpc C; u, v kt."""

    def __init__(self, pres, hght, tmpc, dwpc, u, v):
        self.pres, self.hght, self.tmpc, self.dwpc, self.u, self.v = pres, hght, tmpc, dwpc, u, v
        self.vtmp = [virtemp(p, t, d) for p, t, d in zip(pres, tmpc, dwpc)]
        self.logp = [math.log10(p) for p in pres]


def _interp(x, xs, ys):
    # xs increasing
    if x < xs[0] or x > xs[-1]:
        return None
    for k in range(1, len(xs)):
        if x <= xs[k]:
            f = (x - xs[k - 1]) / (xs[k] - xs[k - 1])
            return ys[k - 1] + f * (ys[k] - ys[k - 1])
    return ys[-1]


def at_pres(prof, field, p):
    return _interp(math.log10(p), prof.logp[::-1], field[::-1])


def pres_at(prof, h):
    lp = _interp(h, prof.hght, prof.logp)
    return None if lp is None else 10 ** lp


def most_unstable_level(prof, depth=300.):
    pbot = prof.pres[0]
    ptop = pbot - depth
    best, best_p = None, None
    p = pbot
    while p >= ptop - 1e-9 and p >= prof.pres[-1]:
        t = at_pres(prof, prof.tmpc, p)
        d = at_pres(prof, prof.dwpc, p)
        p2, t2 = drylift(p, t, d)
        mt = wetlift(p2, t2, 1000.)
        if best is None or mt > best + 1e-9:
            best, best_p = mt, p
        p -= 1.
    return best_p


def parcelx(prof, pres, tmpc, dwpc):
    """bplus (J/kg) and li5 (C, None where the parcel never crosses 500)."""
    pe2, tp2 = drylift(pres, tmpc, dwpc)
    pbot = pres
    if pbot > pe2:
        pbot = pe2
    li5 = None
    totp = 0.
    lptr = min(k for k, p in enumerate(prof.pres) if pbot >= p)
    pe1 = pbot
    h1 = at_pres(prof, prof.hght, pe1)
    te1 = at_pres(prof, prof.vtmp, pe1)
    tp1 = wetlift(pe2, tp2, pe1)
    for i in range(lptr, len(prof.pres)):
        pe2 = prof.pres[i]
        h2 = prof.hght[i]
        te2 = prof.vtmp[i]
        tp2 = wetlift(pe1, tp1, pe2)
        tdef1 = (virtemp(pe1, tp1, tp1) - te1) / (te1 + ZEROCNK)
        tdef2 = (virtemp(pe2, tp2, tp2) - te2) / (te2 + ZEROCNK)
        lyre = G * (tdef1 + tdef2) / 2. * (h2 - h1)
        if lyre > 0:
            totp += lyre
        if pe1 >= 500. and pe2 < 500. and li5 is None:
            tp = wetlift(pe1, tp1, 500.)
            li5 = at_pres(prof, prof.vtmp, 500.) - virtemp(500., tp, tp)
        pe1, h1, te1, tp1 = pe2, h2, te2, tp2
    return totp, li5


def mean_wind(prof, pbot, ptop):
    ps, p = [], pbot
    while p >= ptop:
        ps.append(p)
        p -= 1.
    us = [at_pres(prof, prof.u, p) for p in ps]
    vs = [at_pres(prof, prof.v, p) for p in ps]
    w = sum(ps)
    return sum(u * p for u, p in zip(us, ps)) / w, sum(v * p for v, p in zip(vs, ps)) / w


def bulk_rich(prof, bplus):
    """The most-unstable parcel's (flag 3): the ground to 6 km AGL."""
    pbot = prof.pres[0]
    ptop = pres_at(prof, prof.hght[0] + 6000.)
    p = pres_at(prof, at_pres(prof, prof.hght, pbot) + 500.)
    lu, lv = mean_wind(prof, pbot, p)
    uu, uv = mean_wind(prof, pbot, ptop)
    shear = math.hypot(uu - lu, uv - lv) * 0.514444
    shear = shear ** 2 / 2.
    return bplus / shear


def lcl(p, t, td):
    """MetPy's condensation level: where the dry adiabat of (p, t) meets the
    mixing-ratio line of td (Bolton's vapour pressure), by bisection."""
    w = 0.622 * bolton_es(td) / (p - bolton_es(td))
    th = (t + ZEROCNK) * (1000. / p) ** ROCP
    lo, hi = 100., p
    for _ in range(60):
        pm = (lo + hi) / 2
        e = w * pm / (0.622 + w)
        if th * (pm / 1000.) ** ROCP - ZEROCNK > 243.5 * math.log(e / 6.112) / (
                17.67 - math.log(e / 6.112)):
            hi = pm
        else:
            lo = pm
    pl = (lo + hi) / 2
    return pl, th * (pl / 1000.) ** ROCP - ZEROCNK


def showalter(prof, p0):
    """The Showalter index as MetPy's showalter_index forms it, from the
    parcel at p0 (850 hPa; the panels take 800 hPa, their lower standard
    level, where the ground lies above 900 hPa): the 500 hPa temperature
    less the parcel's, lifted dry to its condensation level and on the
    pseudo-adiabat of the reference scripts (tests/sounding/pseudo_adiabat.py),
    without the virtual correction; None where p0 lies under the ground."""
    if prof.pres[0] < p0:
        return None
    t = at_pres(prof, prof.tmpc, p0)
    d = at_pres(prof, prof.dwpc, p0)
    pl, tl = lcl(p0, t, d)
    return at_pres(prof, prof.tmpc, 500.) - moist_lift(tl, pl, 500.)


# The columns of tests/support/nam_columns.h: knots (p hPa, T C, Td C)
# linear in ln p, constant above the highest, extrapolated below the
# lowest; heights integrated over ln p from the ground in 400 steps.
RUN_LEVELS = [1000 - 25 * k for k in range(37)]  # 1000 .. 100

COLUMNS = [
    # psfc, zsfc, knots, (u0, du), (v0, dv)
    (1012, 20, [(1012, 30.0, 23.0), (900, 22.5, 19.0), (700, 9.0, 2.0), (500, -9.0, -22.0),
                (300, -38.0, -50.0), (200, -55.0, -70.0), (100, -62.0, -85.0)], (2, 18), (8, 4)),
    (960, 400, [(960, 32.0, 20.0), (850, 22.0, 15.0), (800, 22.0, 2.0), (700, 12.0, -5.0),
                (500, -10.0, -30.0), (300, -40.0, -55.0), (200, -55.0, -70.0), (100, -62.0, -85.0)],
     (3, 30), (6, -2)),
    (990, 150, [(990, 10.0, 8.0), (925, 8.0, 6.0), (850, 17.0, 14.5), (700, 7.0, 1.0),
                (500, -12.0, -25.0), (300, -42.0, -55.0), (200, -56.0, -72.0), (100, -60.0, -85.0)],
     (5, 25), (2, 6)),
    (855, 1450, [(855, 28.0, 10.0), (700, 12.0, 0.0), (500, -11.0, -25.0), (300, -41.0, -55.0),
                 (200, -56.0, -72.0), (100, -60.0, -85.0)], (4, 20), (3, 0)),
    (1025, 10, [(1025, -5.0, -8.0), (950, 0.0, -10.0), (850, -4.0, -16.0), (700, -14.0, -30.0),
                (500, -30.0, -45.0), (300, -52.0, -65.0), (200, -58.0, -75.0), (100, -62.0, -85.0)],
     (1, 35), (-2, -6)),
    (820, 1750, [(820, 15.0, -10.0), (700, 6.0, -18.0), (550, -9.5, -10.5), (500, -14.0, -14.5),
                 (300, -42.0, -65.0), (200, -55.0, -75.0), (100, -60.0, -85.0)], (6, 22), (1, 3)),
    (670, 3350, [(670, 5.0, -25.0), (500, -10.0, -40.0), (400, -20.0, -52.0), (300, -33.0, -65.0),
                 (200, -52.0, -78.0), (100, -60.0, -88.0)], (7, 25), (0, 5)),
    (684, 3200, [(684, 6.0, -27.0), (500, -9.0, -42.0), (400, -19.0, -54.0), (300, -32.0, -66.0),
                 (200, -51.0, -78.0), (100, -60.0, -88.0)], (5, 28), (2, 2)),
]


def along(knots, p, i):
    if p <= knots[-1][0]:
        return knots[-1][i]
    j = 0
    while j + 2 < len(knots) and p < knots[j + 1][0]:
        j += 1
    p0, p1 = knots[j][0], knots[j + 1][0]
    f = math.log(p0 / p) / math.log(p0 / p1)
    return knots[j][i] + f * (knots[j + 1][i] - knots[j][i])


def temp(c, p):
    return along(c[2], p, 1)


def dwpt(c, p):
    return min(along(c[2], p, 2), temp(c, p))


def wind(c, p):
    s = (1000.0 - p) / 900.0
    return c[3][0] + c[3][1] * s, c[4][0] + c[4][1] * s


def height(c, p):
    z = float(c[1])
    steps = 400
    l0, l1 = math.log(c[0]), math.log(p)
    for s in range(steps):
        pm = math.exp(l0 + (l1 - l0) * (s + 0.5) / steps)
        z -= 29.27 * (virtemp(pm, temp(c, pm), dwpt(c, pm)) + 273.15) * (l1 - l0) / steps
    return z


def main():
    for n, c in enumerate(COLUMNS, 1):
        ps = [float(c[0])] + [float(p) for p in RUN_LEVELS if p < c[0]]
        kt = 1 / 0.514444
        prof = Profile(ps, [height(c, p) for p in ps], [temp(c, p) for p in ps],
                       [dwpt(c, p) for p in ps], [wind(c, p)[0] * kt for p in ps],
                       [wind(c, p)[1] * kt for p in ps])
        pmu = most_unstable_level(prof)
        t, d = at_pres(prof, prof.tmpc, pmu), at_pres(prof, prof.dwpc, pmu)
        cape, li = parcelx(prof, pmu, t, d)
        brn = bulk_rich(prof, cape)
        sh = showalter(prof, 850.)
        lower = 850. if prof.pres[0] >= 900 else 800.
        panel_sh = showalter(prof, lower)
        def f(x):
            return "M" if x is None else "%.2f" % x
        print(n, c[0], "MU %.0f" % pmu, "CAPE %.1f" % cape, "LI", f(li), "BRN", f(brn), "SHOW",
              f(sh), "SHOW at %.0f" % lower, f(panel_sh))


if __name__ == "__main__":
    main()
