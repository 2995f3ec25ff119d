#!/usr/bin/python3
"""Writes data/thermo_reference.csv: reference values for the pointwise
thermodynamic library, evaluated in double precision from the published
formulas, for tests/sounding/thermo_reference_test.cpp.

Two kinds of rows:

* Member rows: each member's own formula (its constants, its kelvin/Celsius
  threshold and conversion constant) on 32-bit inputs. The threshold
  conversions are done in 32-bit arithmetic, as a caller of the member sees
  them; the formula itself in double. The iterative members repeat their
  own iteration in double.
* Published rows (table "published"): the formulas the members stand for,
  independent of any member: Goff-Gratch (1946), Sonntag (1990), Buck
  (1981), Magnus forms, Wobus, Bolton (1980) eqs. 10, 15, 24 and 43, the
  psychrometric equation solved to 1E-12 K, the US Standard Atmosphere
  1976 and a pseudo-adiabat integrated with RK4 (its Bolton theta-e is
  checked to stay within 0.15 K before the table is written).

CSV columns: table, member, a, b, c, d, expected, scale. a to d are the
member's inputs in argument order (empty when unused); scale is the natural
magnitude of the result (273.15 for a temperature in Celsius that is formed
from kelvin, 0 otherwise): the tests count float ULPs of max(|expected|,
scale).
"""
import math
import os
import struct

from pseudo_adiabat import bolton_es, rk4_step


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


K15, K16 = f32(273.15), f32(273.16)


def log10(x):
    return math.log10(x)


# --- vapour-pressure forms (hPa unless stated) -------------------------------

def es_skewt(T):
    return 10 ** (23.832241 - 5.02808 * log10(T) - 1.3816e-7 * 10 ** (11.344 - 0.0303998 * T)
                  + 8.1328e-3 * 10 ** (3.49149 - 1302.8844 / T) - 2949.076 / T)


def es_sonntag_pa(T, ice):
    if ice:
        return math.exp(-6024.5283 / T + 29.32707 + 0.010613868 * T - 1.3198825e-5 * T * T
                        - 0.49382576 * math.log(T))
    return math.exp(-6096.9385 / T + 21.240965 - 0.02711193 * T + 1.673952e-5 * T * T
                    + 2.433502 * math.log(T))


def es_magnus_a(t):
    return 6.1078 * math.exp(17.26939 * t / (t + 237.3))


def es_magnus_b(t):
    return 6.112 * math.exp(17.67 * t / (t + 243.5))


def es_kelvin(T):
    return math.exp(26.66082 - 0.009137902 * T - 6106.396 / T)


WOBUS_ES = [0.99999684, -0.0090826955, 7.873617e-5, -6.111796e-7, 4.3884185e-9,
            -2.9883884e-11, 2.1874425e-13, -1.7892322e-15, 1.1112018e-17, -3.099457e-20]


def horner(coef, x):
    r = 0.0
    for c in reversed(coef):
        r = r * x + c
    return r


def es_wobus(t):
    return 6.1078 / horner(WOBUS_ES, t) ** 8


def es_buck_water_pa(T, p):
    return 611.21 * (1.0007 + 3.46e-8 * p) * math.exp(17.502 * (T - 273.15) / (T - 32.18))


def es_buck_ice_pa(T, p):
    return 611.15 * (1.0003 + 4.18e-8 * p) * math.exp(22.452 * (T - 273.15) / (T - 0.6))


def goff_gratch_water(T):
    ts, est = 373.16, 1013.246
    return 10 ** (-7.90298 * (ts / T - 1) + 5.02808 * log10(ts / T)
                  - 1.3816e-7 * (10 ** (11.344 * (1 - T / ts)) - 1)
                  + 8.1328e-3 * (10 ** (-3.49149 * (ts / T - 1)) - 1) + log10(est))


def goff_gratch_ice(T):
    t0, ei0 = 273.16, 6.1071
    return 10 ** (-9.09718 * (t0 / T - 1) - 3.56654 * log10(t0 / T)
                  + 0.876793 * (1 - T / t0) + log10(ei0))


def goff_gratch_blend(T):
    if T >= 273.16:
        return goff_gratch_water(T)
    if T <= 253.16:
        return goff_gratch_ice(T)
    ice = (273.16 - T) / 20
    return ice * goff_gratch_ice(T) + (1 - ice) * goff_gratch_water(T)


def enh_magnus_a(t, P):
    g = 0.02 * (t - 12.5 + 7500 / P)
    return 1 + 4.5e-6 * P + 0.0014 * g * g


def enh_magnus_b(P):
    return 1.001 + (P - 100) / 900 * 0.0034


# --- members ----------------------------------------------------------------

def below(x, limit, add):
    return f32(x + add) if x < limit else x


def above(x, limit, sub):
    return f32(x - sub) if x > limit else x


def VAPRP(t):
    return es_magnus_b(above(t, 100, K15))


def VP(T, ice):
    return es_sonntag_pa(below(T, 120, K16), ice < 0) / 100


def ESUBS(t):
    return es_magnus_a(above(t, 120, K16))


def ESAT(T):
    return es_skewt(below(T, 120, K16))


def ESW(t):
    return es_wobus(above(t, 120, K16))


def W(T, P):
    t = above(T, 200, K16)
    es = f32(es_skewt(below(t, 120, K16)))
    return 622 * es / (P - es)


def AMIXR(TD, P):
    td = above(TD, 120, K16)
    e = es_sonntag_pa(f32(td + K16), td < 0) / 100 * (1 + 5e-7 * P)
    return 621.97 * e / (P - e)


def APXMIXR(P, TD):
    once = above(TD, 120, K16)
    td = above(once, 120, K16)
    e = es_magnus_a(td) * enh_magnus_a(once, P)
    return 1000 * 0.62197 * e / (P - e)


def HUM(T, TD):
    t, d = above(T, 200, K16), above(TD, 200, K16)
    return min(100.0, 100 * es_skewt(below(d, 120, K16)) / es_skewt(below(t, 120, K16)))


def DEWPNT(Wkg, P):
    w = max(Wkg, f32(1e-5))
    e = 1000 * P * w / (1000 * w + 621.97)
    c = math.log(e / 6.1078)
    return 237.3 * c / (17.26939 - c)


def depression(t, rh):
    x = 1 - 0.01 * rh
    return ((2.5 + 0.007 * t) * x) ** 3 + (14.55 + 0.114 * t) * x + (15.9 + 0.117 * t) * x ** 14


def DWPT(t, rh):
    t = above(t, 200, K16)
    return t + 273.16 - depression(t, rh)


def vapour_of(Q, p):
    q = Q if Q > f32(1e-8) else f32(1e-8)
    return p * q / (0.37744033 * q + 0.62255967)


def buck_dew(e, p):
    r = math.log(e / ((3.46e-8 * p + 1.0007) * 611.21))
    return (32.18 * r - 4780.6714) / (r - 17.502)


def buck_frost(e, p):
    g = math.log(e / ((4.18e-8 * p + 1.0003) * 611.15))
    return (0.6 * g - 6132.7637) / (g - 22.452)


def F_TDEW(P, T, Q):
    p = 100 * P
    e = vapour_of(Q, p)
    if f32(T + K15) >= K15:
        td = buck_dew(e, p)
        if f32(td) >= K15:
            return td
    return buck_frost(e, p)


def DPMIXR(t, P):
    t = above(t, 120, K16)
    e = es_magnus_b(t) * enh_magnus_b(P)
    return 0.62197 * e / (P - e)


def SA_MIXR(td, P):
    e = es_magnus_b(td) * enh_magnus_b(P)
    return 1000 * 0.62197 * e / (P - e)


def WMR(P, T):
    e = es_skewt(below(T, 120, K16)) * enh_magnus_a(T, P)
    return 1000 * 0.62197 * e / (P - e)


def DMIXR(T, P, ice):
    e = es_sonntag_pa(below(T, 120, K16), ice < 0) / 100
    return 621.9784 * e / (100 * P - e)


def THTA(t, P):
    return (t + 273.15) * (1000 / P) ** 0.2857143


def THETAK(T, P):
    return below(T, 120, K16) * (1000 / P) ** 0.2857143


def TEMPK(th, P):
    return below(th, 120, K16) * (P / 1000) ** 0.2857143


def TH2PRS(th, T):
    return 1000 * (below(T, 120, K16) / below(th, 120, K16)) ** 3.5


def O(t, P):
    return below(t, 120, K16) * (1000 / P) ** 0.286 - 273.16


def TDA(th, P):
    return (f32(th + K16) if th < 140 else th) * (0.001 * P) ** 0.286 - 273.16


def POTTEMP(T, TD, P, ice):
    return T * (1000 / P) ** (0.2854 * (1 - 0.00028 * f32(DMIXR(TD, P, ice))))


def virtual(tk, w):
    return tk * (1 + w / 0.62197) / (1 + w)


def TV(t, td, P):
    return virtual(below(t, 120, K16), 0.001 * f32(APXMIXR(P, td))) - 273.16


def TVRK(t, td, P):
    return virtual(t + 273.15, 0.001 * f32(AMIXR(td, P)))


def bolton_tl(tk, dk):
    """Bolton (1980) eq. 15, kelvin."""
    a = dk - 56
    return 800 * a / (a * math.log(tk / dk) + 800) + 56


def TCON(t, td):
    return bolton_tl(below(t, 180, K15), below(td, 180, K15)) - 273.16


def TLCL(t, td):
    return bolton_tl(t + 273.15, td + 273.15) - 273.16


def PRLCL(t, P, TL):
    return P * (TL / (t + 273.15)) ** 3.4999998


def DRYLIFT(P, T, TD):
    c = 1 / (0.28541 * (T + 273.16))
    e1 = 4098.026 / (TD + 237.3) ** 2
    s = T - TD
    return P * math.exp(c * e1 * s / (c - e1)), T + s * e1 / (c - e1), \
        -s * e1 / (c - e1) * 1005.7 / 9.80665


def OS(T, P):
    tk = below(T, 120, K16)
    w = f32(W(tk, P))
    return tk * (1000 / P) ** 0.286 * math.exp(2.6518986 * w / tk) - 273.16


def tsa_search(ths, P):
    tq, d = 253.16, 120.0
    for _ in range(12):
        d /= 2
        w = 622 * es_skewt(tq) / (P - es_skewt(tq))
        x = ths * math.exp(-2.6518986 * w / tq) - tq * (1000 / P) ** 0.286
        if abs(x) < 1e-7:
            break
        tq += d if x >= 0 else -d
    return tq - 273.16


def TSA(ths, P):
    return tsa_search(below(ths, 220, K16), P)


def WETLIFT(P, t, P2):
    return TSA(f32(OS(f32(t + K16), P)), P2)


def TMR(w, P):
    x = log10(w * P / (622 + w))
    return 10 ** (0.049864646 * x + 2.4082966) - 273.15 - 7.07475 \
        + 38.9114 * (10 ** (0.0915 * x) - 1.2035) ** 2


def wobus(t):
    x = t - 20
    if x <= 0:
        q = 1 + x * (-0.008841661 + x * (1.4714143e-4 + x * (-9.671988e-7 + x * (
            -3.260722e-8 + x * -3.8598072e-10))))
        return 15.13 / q ** 4
    r = 1 + x * (0.0036182988 + x * (-1.3603273e-5 + x * (4.961892e-7 + x * (
        -6.1059366e-9 + x * (3.940155e-11 + x * (-1.258813e-13 + x * 1.668828e-16))))))
    return 29.93 / r ** 4 + 0.96 * x - 14.8


def SATLFT(P, thm):
    thm = above(thm, 120, K15)
    if P == 1000:
        return thm
    pw = (P / 1000) ** 0.28541

    def resid(t):
        th = (t + 273.15) / pw - 273.15
        return th - wobus(th) + wobus(t) - thm
    t1 = (thm + 273.15) * pw - 273.15
    e1, rate = resid(t1), 1.0
    while True:
        t2 = t1 - e1 * rate
        e2 = resid(t2)
        cor = e2 * rate
        if abs(cor) <= 0.1:
            return t2 - cor
        rate = (t2 - t1) / (e2 - e1)
        t1, e1 = t2, e2


def THW(T, P, TD):
    """Wobus wet-bulb potential temperature, the depression polynomial in
    Celsius."""
    tk, dk = below(T, 200, K16), below(TD, 200, K16)
    s = tk - dk
    th = (tk - 273.16 + 273.15) * (1000 / P) ** 0.2857143 - 273.16
    t = tk - 273.16
    tl = t - s * (1.2185 + 0.001278 * t + s * (-0.00219 + 1.173e-5 * s - 5.2e-6 * t))
    return th - wobus(th) + wobus(tl)


def psychrometric_tw(T, TD, P):
    """Root of es(TD) + (T - Tw) g - es(Tw) = 0 by bisection (kelvin form)."""
    g = 0.0006355 * P
    lo, hi = TD, T
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if es_kelvin(TD) + (T - mid) * g - es_kelvin(mid) > 0:
            lo = mid
        else:
            hi = mid
    return 0.5 * (lo + hi)


def TW(T, TD, P):
    t = above(T, 200, K16)
    td = above(above(TD, 200, K16), 200, K16)
    w = f32(W(td, P))
    th = f32(O(t, P)) + 273.16
    pi = P
    for _ in range(10):
        x = 0.02 * (TMR(w, pi) - (th * (0.001 * pi) ** 0.286 - 273.16))
        if abs(x) < 0.01:
            break
        pi = pi * 2 ** x
    ti = th * (0.001 * pi) ** 0.286 - 273.16
    # theta-s on in kelvin: a stratospheric one of 220 C and more is no
    # kelvin value.
    return TSA(f32(f32(OS(ti, pi)) + K16), P)


def OW(T, TD, P):
    return TSA(f32(f32(OS(f32(TW(T, TD, P)), P)) + K16), 1000)


def bolton_thetae_38(tk, P, w, tl):
    return tk * (1000 / P) ** (0.2857143 * (1 - 0.00028 * w)) \
        * math.exp(w * (1 + 0.00081 * w) * (3.376 / tl - 0.00254))


def THTAE(P, t, td):
    tk, dk = t + 273.15, td + 273.15
    a = dk - 56
    tl = 800 * a / (a * math.log(tk / dk) + 800) + 55.98999
    return bolton_thetae_38(tk, P, f32(AMIXR(td, P)), tl) - 273.15


def EPT(T, TD, P):
    w = f32(APXMIXR(P, TD))
    return below(T, 120, K16) * (1000 / P) ** (0.2854 * (1 - 0.00028 * w)) \
        * math.exp(0.009819057 * w * (1 + 0.00081 * w)) - 273.16


def SA_THTE(P, t, td):
    w = f32(SA_MIXR(td, P))
    return bolton_thetae_38(t + 273.15, P, w, bolton_tl(t + 273.15, td + 273.15))


def first_guess(the, P):
    return (P / 1000) ** 0.2 * (the - 0.5 * max(the - 270, 0) ** 1.05)


def newton(the, t, theta):
    for _ in range(100):
        t1, t2 = theta(t), theta(t + 1)
        d = (the - t1) / (t2 - t1)
        t += d
        if abs(d) < 0.01:
            return t + 273.15
    return None


def TMST(the, P, tg):
    f = (1000 / P) ** 0.286

    def theta(t):
        k = t + 273.16
        return k * f * math.exp(2.6518986 * W(f32(k), P) / k) - 273.16 + 273.15
    return newton(the, (tg or first_guess(the, P)) - 273.15, theta)


def SA_TMST(the, P, tg):
    def theta(t):
        e = es_magnus_b(t) * enh_magnus_b(P)
        return bolton_thetae_38(t + 273.15, P, 621.97 * e / (P - e), t + 273.15)
    return newton(the, (tg or first_guess(the, P)) - 273.15, theta)


def THOTHE(P, the, guess, tol):
    tol = max(tol, 0.01)
    f = (1000 / P) ** 0.2857143
    if guess > 0.1:
        th0 = guess
        t0 = th0 / f
    else:
        t0 = (5.98e-8 * P ** 3 + 0.1973568 * P + 216.5934 - 0.0001705 * P ** 2) \
            - (380 - the) * (-3.62e-8 * P ** 3 + 78.45145 + 0.0001184 * P ** 2
                             - 0.1406525 * P) / 77
        th0 = f * t0

    def carry(t):
        return math.exp(2.5 * AMIXR(f32(t), P) / t)
    for _ in range(21):
        c0 = carry(t0)
        f0 = th0 * c0
        t1 = (t0 + the / (f * c0)) / 2
        th1 = f * t1
        f1 = th1 * carry(t1)
        if abs(f1 - f0) < 0.01 * tol:
            return min(th0, the)
        delta = (th1 - th0) * (the * the - f0 * f0) / (f1 * f1 - f0 * f0)
        th0 += delta
        if abs(delta) <= tol or abs(th1 - th0) <= tol:
            return min(th0, the)
        t0 = th0 / f
    return 0.0


def ZTOPSA(z):
    if z > 99998:
        return -9999
    if z < 11000:
        return 1013.2 * ((288 - 0.0065 * z) / 288) ** 5.256
    return 226.0971 * 10 ** ((11000 - z) / 14600)


def PSATOZ(P):
    s = 6000 + 2.6 * P
    z = math.log(1012 / P) * (0.65 * s + 3010)
    for k in range(1, 21):
        r = f32(ZTOPSA(f32(z))) / P - 1
        if k == 20:
            return -9999
        z += s * r
        if abs(r) <= 1e-6:
            return z


def ussa1976_z(p):
    """Geopotential height (m) of pressure p (hPa) in the 1976 standard
    atmosphere, troposphere and lower stratosphere."""
    p11 = 1013.25 * (216.65 / 288.15) ** (9.80665 * 0.0289644 / (8.3144598 * 0.0065))
    if p >= p11:
        return 288.15 / 0.0065 * (1 - (p / 1013.25) ** (8.3144598 * 0.0065 / (9.80665 * 0.0289644)))
    return 11000 + 8.3144598 * 216.65 / (9.80665 * 0.0289644) * math.log(p11 / p)


def DDFF(u, v):
    return math.atan2(u, v) * 57.2957764 + 180, math.hypot(u, v)


def ANGLE(u, v):
    if u == 0:
        return 360 if v > 0 else 180 if v < 0 else 0
    return (90 if u > 0 else 270) - math.atan(v / u) / 0.017453292


# --- published references ------------------------------------------------------

def bolton_thetae_43(P, t, td):
    """Bolton eqs. 10, 15, 24 and 43, kelvin."""
    tk, dk = t + 273.15, td + 273.15
    e = bolton_es(td)
    r = 1000 * 0.622 * e / (P - e)
    tl = bolton_tl(tk, dk)
    theta_dl = tk * (1000 / (P - e)) ** 0.2854 * (tk / tl) ** (0.28e-3 * r)
    return theta_dl * math.exp((3.036 / tl - 0.00178) * r * (1 + 0.448e-3 * r))


def bolton_thetae_38_saturated(P, t):
    """Bolton eqs. 10 and 38 for saturated air at t (C), kelvin."""
    e = bolton_es(t)
    return bolton_thetae_38(t + 273.15, P, 1000 * 0.622 * e / (P - e), t + 273.15)


def pseudo_adiabat(t0, p0, levels):
    """Temperatures (C) of a saturated parcel lifted from (p0, t0 C): RK4 in
    pressure on the pseudo-adiabatic lapse rate with Bolton's vapour
    pressure and a latent heat falling 2370 J/kg per kelvin. Its Bolton
    theta-e (eq. 38) stays within 0.15 K of the start (eq. 43 drifts to
    -0.16 K by 200 hPa)."""
    T, p, h = t0 + 273.15, p0, -0.25
    out = {}
    the0 = bolton_thetae_38_saturated(p0, t0)
    for target in sorted(levels, reverse=True):
        while p + h > target - 1e-9:
            T = rk4_step(T, p, h)
            p += h
        out[target] = T - 273.15
        drift = bolton_thetae_38_saturated(target, T - 273.15) - the0
        assert abs(drift) < 0.15, (target, drift)
    return out


# --- the table ------------------------------------------------------------------

rows = []


def row(table, member, args, value, scale=0.0):
    args = list(args) + [None] * (4 - len(args))
    rows.append((table, member, args, value, scale))


def F(xs):
    return [f32(x) for x in xs]


TEMPS_C = F([-60, -40, -25.5, -10, -0.3, 0, 0.4, 12.25, 25, 38])
TEMPS_K = [f32(t + 273.16) for t in TEMPS_C]
PRES = F([1050, 1000, 850, 700, 500, 300, 200])
PAIRS = [(f32(t), f32(d)) for t, d in
         [(30, 25), (25, 5), (20, 10), (15, 14.5), (10, -5), (0, -10), (-10, -12), (-30, -40)]]

for t in F([-40, -12.5, 0, 21.3, 100]):
    row("units", "TMCK", [t], t + 273.15, 273.15)
    row("units", "TMCF", [t], 1.8 * t + 32, 32)
    row("units", "TMFC", [t], (t - 32) * 0.5555556, 32)
    row("units", "TMFK", [t], (t - 32) * 0.5555556 + 273.15)
for T in F([200, 253.15, 273.15, 300.5]):
    row("units", "TMKC", [T], T - 273.15, 273.15)
    row("units", "TMKF", [T], (T - 273.15) * 1.8 + 32, 273.15)
row("units", "PR_MSKN", [f32(12.5)], f32(12.5) * 1.9425)

for t in TEMPS_C + TEMPS_K:
    row("vapour", "VAPRP", [t], VAPRP(t))
    row("vapour", "ESUBS", [t], ESUBS(t))
    row("vapour", "ESAT", [t], ESAT(t))
    row("vapour", "ESW", [t], ESW(t))
    for ice in (-1, 0):
        row("vapour", "VP", [t, ice], VP(t, ice))
for t in TEMPS_C:
    row("vapour", "SA_VAPR", [t], es_magnus_b(t))

for t in TEMPS_C + TEMPS_K:
    for p in PRES:
        if t < 30 or t > 300 or p >= 700:
            row("humidity", "W", [t, p], W(t, p))
            row("humidity", "AMIXR", [t, p], AMIXR(t, p))
            row("humidity", "APXMIXR", [p, t], APXMIXR(p, t))
            row("humidity", "WMR", [p, t], WMR(p, t))
            row("humidity", "DPMIXR", [t, p], DPMIXR(t, p))
            for ice in (-1, 0):
                row("humidity", "DMIXR", [t, p, ice], DMIXR(t, p, ice))
for t in TEMPS_C:
    for p in PRES:
        if t < 30 or p >= 700:
            row("humidity", "SA_MIXR", [t, p], SA_MIXR(t, p))
for t, d in PAIRS:
    row("humidity", "HUM", [t, d], HUM(t, d))
    row("humidity", "HUM", [f32(t + K16), f32(d + K16)], HUM(f32(t + K16), f32(d + K16)))
for w in F([0, 1e-6, 1e-4, 2e-3, 0.012, 0.025]):
    for p in PRES:
        row("humidity", "DEWPNT", [w, p], DEWPNT(w, p), 273.15)
for t in F([-20, 0, 15.5, 30]) + F([293.16]):
    for rh in F([100, 85, 50, 20]):
        row("humidity", "DWPT", [t, rh], DWPT(t, rh))
        row("humidity", "DWPTD", [min(t, 30), rh], depression(min(t, 30), rh), 1)
for p in PRES:
    for q in F([0, 1e-8, 2e-5, 1e-3, 0.015]):
        for T in F([-5, 0, 5]) + F([278.15]):
            row("humidity", "F_TDEW", [p, T, q], F_TDEW(p, T, q))
        e = vapour_of(q, 100 * p)
        row("humidity", "F_TDEWI", [p, q], buck_frost(e, 100 * p))
        row("humidity", "F_TDEWL", [p, q], buck_dew(e, 100 * p))

for p in PRES:
    for t in TEMPS_C:
        row("potential", "THTA", [t, p], THTA(t, p))
        row("potential", "O", [t, p], O(t, p), 273.15)
        row("potential", "TDA", [t, p], TDA(t, p), 273.15)
        row("potential", "TEMPK", [t, p], TEMPK(t, p))
        row("potential", "TH2PRS", [f32(t + 30), t], TH2PRS(f32(t + 30), t))
        row("potential", "POTTEMP", [f32(t + K16), f32(t - 5), p, -1],
            POTTEMP(f32(t + K16), f32(t - 5), p, -1))
    for T in TEMPS_K:
        row("potential", "THETAK", [T, p], THETAK(T, p))
        row("potential", "O", [T, p], O(T, p), 273.15)
        row("potential", "TDA", [f32(T + 10), p], TDA(f32(T + 10), p), 273.15)
        row("potential", "TH2PRS", [f32(T + 30), T], TH2PRS(f32(T + 30), T))

for p in PRES:
    for t, d in PAIRS:
        row("virtual", "TV", [t, d, p], TV(t, d, p), 273.15)
        row("virtual", "TV", [f32(t + K16), f32(d + K16), p], TV(f32(t + K16), f32(d + K16), p), 273.15)
        row("virtual", "TVRK", [t, d, p], TVRK(t, d, p))
        row("virtual", "TVRK", [t, f32(d + K16), p], TVRK(t, f32(d + K16), p))

for t, d in PAIRS:
    row("condensation", "TCON", [t, d], TCON(t, d), 273.15)
    row("condensation", "TCON", [f32(t + K15), f32(d + K15)], TCON(f32(t + K15), f32(d + K15)), 273.15)
    row("condensation", "TLCL", [t, d], TLCL(t, d), 273.15)
    row("condensation", "SA_TLCL", [t, d], bolton_tl(t + 273.15, d + 273.15))
    row("condensation", "PRLCL", [t, f32(950), f32(TLCL(t, d) + 273.16)],
        PRLCL(t, f32(950), f32(TLCL(t, d) + 273.16)))
    for p in F([1000, 850]):
        pl, tl, dz = DRYLIFT(p, t, d)
        row("condensation", "DRYLIFT.PL", [p, t, d], pl)
        row("condensation", "DRYLIFT.TL", [p, t, d], tl, 273.15)
        row("condensation", "DRYLIFT.DZ", [p, t, d], dz, 1000)

for p in PRES:
    for t in TEMPS_C + TEMPS_K:
        if t < 30 or t > 300 or p >= 700:
            row("saturated", "OS", [t, p], OS(t, p), 273.15)
    for w in F([0.01, 0.5, 3, 12, 25]):
        row("saturated", "TMR", [w, p], TMR(w, p), 273.15)
for p in PRES:
    for th in F([-30, 0, 25, 60, 100]) + F([273.16 + 40]):
        row("search", "TSA", [th, p], TSA(th, p), 273.15)
    for t in F([-20, 5, 25]):
        row("search", "WETLIFT", [f32(1000), t, p], WETLIFT(f32(1000), t, p), 273.15)
for p in PRES[:5]:
    for t, d in PAIRS:
        row("search", "TW", [t, d, p], TW(t, d, p), 273.15)
        row("search", "OW", [t, d, p], OW(t, d, p), 273.15)

for t in F([-60, -20, 0, 19.5, 20, 20.5, 45, 80]):
    row("wobus", "WOBUS", [t], wobus(t), 15)
for p in F([1000, 850, 600, 400, 250]):
    for thm in F([-10, 5, 18, 26]):
        row("wobus", "SATLFT", [p, thm], SATLFT(p, thm), 273.15)
for p in F([1000, 850, 700, 500]):
    for t, d in PAIRS:
        row("wobus", "THW", [f32(t + K16), p, f32(d + K16)], THW(f32(t + K16), p, f32(d + K16)), 273.15)

for p in F([1000, 850, 700, 500]):
    for t, d in PAIRS:
        row("equivalent", "THTAE", [p, t, d], THTAE(p, t, d), 273.15)
        row("equivalent", "EPT", [t, d, p], EPT(t, d, p), 273.15)
        row("equivalent", "SA_THTE", [p, t, d], SA_THTE(p, t, d))
        T, D = f32(t + 273.15), f32(d + 273.15)
        row("psychrometric", "MYTW", [T, D, p], psychrometric_tw(T, D, p))
for T in F([220, 273.15, 310]):
    row("equivalent", "ADIABATIC_TE", [T], T * math.exp(-0.622 * 2740 / T))
for p in F([1000, 850, 700, 500, 300]):
    for the in F([280, 300, 320, 345]):
        for tg in (0.0, f32(the * (p / 1000) ** 0.286 - 10)):
            row("inverse", "TMST", [the, p, tg], TMST(the, p, tg))
            row("inverse", "SA_TMST", [the, p, tg], SA_TMST(the, p, tg))
        row("inverse", "THOTHE", [p, the, 0.0, 0.0], THOTHE(p, the, 0.0, 0.0))

for z in F([-300, 0, 1500, 5574, 10999, 11000, 16000, 30000, 99998]):
    row("stdatm", "ZTOPSA", [z], ZTOPSA(z))
for p in F([1050, 1013.2, 850, 500, 226.0971, 100, 30]):
    row("stdatm", "PSATOZ", [p], PSATOZ(p), 1000)

for u, v in [(3, 4), (-7.5, 2), (0.1, -12), (-20, -20)]:
    u, v = f32(u), f32(v)
    d, s = DDFF(u, v)
    row("wind", "DDFF.DIR", [u, v], d, 360)
    row("wind", "DDFF.SPD", [u, v], s)
    row("wind", "ANGLE", [u, v], ANGLE(u, v), 360)
    row("wind", "BULKSHEAR", [u, f32(1.5), v], math.hypot(1.5 - u, f32(-3) - v))
for d in F([0, 45, 200, 359]):
    row("wind", "UCOMP", [d, f32(15)], 15 * math.sin(d * 0.017453292), 15)
    row("wind", "VCOMP", [d, f32(15)], 15 * math.cos(d * 0.017453292), 15)

# Published formulas.
for t in (-40, -20, 0, 20, 40):
    T = t + 273.16
    row("published", "goff_gratch_water", [t], goff_gratch_water(T))
    row("published", "sonntag_water", [t], es_sonntag_pa(T, False) / 100)
    row("published", "buck_water", [t], es_buck_water_pa(t + 273.15, 0) / 1.0007 / 100)
    row("published", "magnus_a", [t], es_magnus_a(t))
    row("published", "magnus_b", [t], es_magnus_b(t))
    row("published", "wobus", [t], es_wobus(t))
for j in range(0, 203):
    row("published", "goff_gratch_blend", [j], goff_gratch_blend(173.16 + j) * 1000)
for p in (1000, 850, 700, 500):
    for t, d in [(30, 25), (25, 5), (20, 15), (20, 10), (10, 0), (0, -10), (-10, -12)]:
        row("published", "bolton43", [p, t, d], bolton_thetae_43(p, t, d) - 273.15)
for (t, d, p) in [(20, 10, 1000)]:
    tk, dk = t + 273.15, d + 273.15
    tl = bolton_tl(tk, dk)
    row("published", "bolton_lcl.TL", [t, d, p], tl - 273.15)
    row("published", "bolton_lcl.PL", [t, d, p], p * (tl / tk) ** 3.5)
for t, d in [(20, 10), (30, 25), (5, -15), (-10, -12)]:
    row("published", "bolton15", [t, d], bolton_tl(t + 273.15, d + 273.15) - 273.15)
for p, t in pseudo_adiabat(25, 1000, [850, 700, 500, 400, 300, 250, 200]).items():
    row("published", "pseudo_adiabat", [1000, 25, p], t)
for p in (1000, 850, 700, 500, 300, 250, 200):
    row("published", "ussa1976_z", [p], ussa1976_z(p))


def fmt(x):
    return "" if x is None else repr(float(x)) if not isinstance(x, int) else str(x)


out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "thermo_reference.csv")
os.makedirs(os.path.dirname(out), exist_ok=True)
with open(out, "w") as f:
    f.write("table,member,a,b,c,d,expected,scale\n")
    for table, member, args, value, scale in rows:
        if value is None:
            continue
        f.write(",".join([table, member] + [fmt(a) for a in args] + [fmt(value), fmt(scale)]) + "\n")
print("wrote", out, len(rows), "rows")
