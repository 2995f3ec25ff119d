#!/usr/bin/python3
"""Prints the 22 lid and elevated-mixed-layer results of two test soundings
(the capping inversion of 2011-05-22 12Z at Norman, and a stable winter
sounding), computed from the definitions of the analysis independently of
the program:

- the moisture break: a layer of at most 100 hPa, relative humidity (skew-T
  vapour pressure) falling from at least 30 % by 0.87 %/hPa or more, moved
  up one layer when the next one dries faster; the warm level within 100 hPa
  above it, the warm layer up to where the temperature falls again, the base
  the last level of non-decreasing saturated wet-bulb potential temperature;
  the elevated mixed layer above it (stability from the mean temperature in
  kelvin, at most 4.5, one thin moderately stable layer passed over);
- then the lowest warm layer from 30 hPa above the ground, whose base and
  top give the results;
- the lid strength index from the boundary-layer wet-bulb potential
  temperature windows and the saturated wet-bulb potential temperature of
  the lid, after the surface warming layer is made dry adiabatic.

Run from anywhere: python3 tests/sounding/make_lid_reference.py
    > tests/sounding/data/lid_reference.csv
"""
import math

from reference_soundings import ok, read

NONE = 9.9e31
NAMES = ["PRHB", "HRHB", "PBINV", "HBINV", "PTINV", "HTINV", "TBINV", "TTINV", "RHBINV",
         "RHTINV", "THTATINV", "THTABINV", "THKINV", "TDIFINV", "RHDIFINV", "EMLFLG", "HEML",
         "THKEML", "AVGTHTEEML", "INVLSI", "LSILT", "LSIBT"]


def read_valid(name):
    """The rows with a valid pressure, height, temperature and dew point."""
    return [r for r in read(name) if all(ok(x) for x in r[:4])]


def es_skewt(tk):
    return 10 ** (23.832241 - 5.02808 * math.log10(tk) - 1.3816e-7 * 10 ** (11.344 - 0.0303998 * tk)
                  + 8.1328e-3 * 10 ** (3.49149 - 1302.8844 / tk) - 2949.076 / tk)


def hum(t, td):
    return min(100 * es_skewt(td + 273.16) / es_skewt(t + 273.16), 100.0)


def thetak(t, p):
    return (t + 273.16) * (1000 / p) ** 0.2857143


def es_sonntag(tk, ice):
    if ice:
        return math.exp(-6024.5283 / tk + 29.32707 + 0.010613868 * tk - 1.3198825e-5 * tk * tk
                        - 0.49382576 * math.log(tk))
    return math.exp(-6096.9385 / tk + 21.240965 - 0.02711193 * tk + 1.673952e-5 * tk * tk
                    + 2.433502 * math.log(tk))


def lcltp(t, td, p):
    """Condensation temperature (C): one interpolation step, the parcel's own
    mixing ratio (Sonntag) kept while it rises dry."""
    theta = (1000 / p) ** 0.2857143 * (t + 273.16)
    d = t - td
    if d <= 0.05:
        return (t + td) / 2 if t > td else t
    tg = td - d * (0.001571 * td + 0.212 - 0.000436 * t)
    pg = 1000 * ((tg + 273.16) / theta) ** 3.5
    e = es_sonntag(td + 273.16, td < 0) / 100 * (1 + 5e-7 * p)
    w = max(621.97 * e / (p - e) / 1000, 1e-5)
    eg = 1000 * pg * w / (1000 * w + 621.97)
    c = math.log(eg / 6.1078)
    dg = 237.3 * c / (17.26939 - c)
    return t - (t - tg) * (td - t) / (td - t + tg - dg)


def bolton_sat_thte(t, p):
    e = 6.112 * math.exp(17.67 * t / (t + 243.5)) * (1.001 + (p - 100) / 900 * 0.0034)
    w = 621.97 * e / (p - e)
    tl = t + 273.15
    return (tl * (1000 / p) ** (0.2857143 * (1 - 0.00028 * w))
            * math.exp(w * (1 + 0.00081 * w) * (3.376 / tl - 0.00254)))


def sa_tmst(thte, p):
    t = (p / 1000) ** 0.2 * (thte - 0.5 * max(thte - 270, 0) ** 1.05) - 273.15
    for _ in range(100):
        a, b = bolton_sat_thte(t, p), bolton_sat_thte(t + 1, p)
        d = (thte - a) / (b - a)
        t += d
        if abs(d) < 0.01:
            return t + 273.15
    return NONE


def twb(p, t, td):
    """Wet-bulb potential temperature (C) of (p, t, td)."""
    e = 6.112 * math.exp(17.67 * td / (td + 243.5)) * (1.001 + (p - 100) / 900 * 0.0034)
    w = max(0.62197 * e / (p - e) * 1000, 0.00001)
    tlk = lcltp(t, td, p) + 273.15
    thte = ((t + 273.15) * (1000 / p) ** (0.2857143 * (1 - 0.00028 * w))
            * math.exp((3.376 / tlk - 0.00254) * w * (1 + 0.00081 * w)))
    return sa_tmst(thte, 1000) - 273.15


def hcount(P, Y, p):
    for i in range(len(P) - 1):
        if P[i] >= p > P[i + 1]:
            return Y[i] + (Y[i + 1] - Y[i]) * (math.log(p) - math.log(P[i])) / (
                math.log(P[i + 1]) - math.log(P[i]))
    return -999.9


def eml(P, T, TD, base, ref, limit):
    """(flag, top pressure, depth, mean theta C); 9.9E31 without a level at the base."""
    n = len(P)
    a = max((i for i in range(n) if P[i] == base), default=None)
    if a is None:
        return 2, NONE, NONE, NONE
    th = [thetak(T[i], P[i]) for i in range(n)]

    def stab(k):
        if k + 1 >= n or P[k] - P[k + 1] <= 0:
            return math.inf
        d = th[k] - th[k + 1]
        if abs(d) <= 1.5:
            return 0.0
        tm = (T[k] + T[k + 1]) / 2 + 273.15
        return -(tm / ((th[k] + th[k + 1]) / 2)) * 100 * d / (P[k] - P[k + 1])
    s = stab(a)
    if s <= 4.5:
        count, total = 1, th[a]
    elif 4.5 < s < 7 and a <= n - 3 and P[a] - P[a + 1] <= 50 and stab(a + 1) <= 4.5:
        count, total = 2, th[a] + th[a + 1]
        a += 1
        s = stab(a)
    else:
        return 2, 0.0, 0.0, th[a] - 273.15
    while True:
        while a <= n - 3 and s <= 4.5:
            a += 1
            total += th[a]
            count += 1
            s = stab(a)
        if 4.5 < s < 7 and a <= n - 3 and stab(a + 1) <= 4.5:
            a += 1
            total += th[a]
            count += 1
            s = stab(a)
            continue
        break
    return (0 if hum(T[a], TD[a]) > limit else 1), P[a], ref - P[a], total / count - 273.15


def theta_sw(p, t):
    return twb(p, t, t)


def climb_base(P, T, b, limit):
    """The last level of non-decreasing saturated wet-bulb potential
    temperature from b up, looking while the level below is at or below
    `limit` in height (pressure at least `limit`)."""
    c = b + 1
    while c < len(P) and P[c - 1] >= limit:
        if theta_sw(P[c], T[c]) < theta_sw(P[c - 1], T[c - 1]):
            return c - 1
        c += 1
    return b


def rhb(P, T, TD, Z):
    n = len(P)
    r = {k: NONE for k in NAMES}
    r["EMLFLG"] = 4
    if not (P[0] > 500 and P[-1] <= 300):
        return r, None
    i0 = next(i for i in range(1, n) if P[i] <= P[0] - 30)
    rha = hum(T[i0], TD[i0])
    i = i0 + 1
    found, W = False, 0
    b = t = None
    pb = None
    remembered, code = None, 4
    while i < n and P[i - 1] > 400 and not found:
        rhb_ = hum(T[i], TD[i])
        dp = P[i - 1] - P[i]
        if not (rha >= 30 and rha > rhb_ and 0 < dp <= 100 and (rha - rhb_) / dp >= 0.87):
            i += 1
            rha = rhb_
            continue
        lower, upper, rate = i - 1, i, (rha - rhb_) / dp
        if i + 1 < n:
            rh2 = hum(T[i + 1], TD[i + 1])
            dp2 = P[i] - P[i + 1]
            if rh2 < rhb_ and 0 < dp2 <= 100 and (rhb_ - rh2) / dp2 > rate:
                lower, upper, rhb_ = i, i + 1, rh2
        r["PRHB"] = P[upper]
        r["HRHB"] = hcount(P, Z, P[upper])
        if P[upper] <= 400:
            found, pb = True, 400.0
            break
        plim = P[lower] - 100
        k = None
        for kk in range(upper, n):
            if kk > upper and P[kk] < plim:
                break
            if T[kk] >= T[lower]:
                k = kk
                break
        if k is None:
            i += 1
            rha = hum(T[i - 1], TD[i - 1])
            continue
        W = 1
        j = k + 1
        while j < n and P[j - 1] >= 400 and T[j - 1] <= T[j]:
            j += 1
        t = min(j, n - 1)
        if P[j - 1] <= 400:
            pb = 400.0
        else:
            b = j - 1
            plim2 = plim - 10
            if P[b] >= plim2:
                b = climb_base(P, T, b, plim2)
            elif P[b - 1] >= plim2:
                b -= 1
            pb = P[b]
        if pb <= 400:
            r["EMLFLG"] = 4
            found = True
            break
        flag, heml, thk, _ = eml(P, T, TD, P[b], P[b], hum(T[b], TD[b]), )
        r["EMLFLG"] = flag
        if flag in (0, 1):
            for m in range(b, n):
                if P[m] < pb - thk / 2:
                    break
                if hum(T[m], TD[m]) > rhb_ + 10:
                    r["EMLFLG"] = flag = 3
                    break
            if flag in (0, 1):
                found = True
                break
        if flag == 2 and (remembered is None or code == 3):
            remembered, code = pb, 2
        elif flag == 3 and remembered is None:
            remembered, code = pb, 3
        i = max(b + 1, i + 1)
        rha = hum(T[i - 1], TD[i - 1])
    if not found:
        pb = None
    # Search B, the lowest warm layer.
    a = next(i for i in range(1, n) if P[i] <= P[0] - 30)
    R = W
    if P[a - 1] > 400 and P[a] > 400:
        R = 0
        m = None
        for mm in range(a, n):
            if P[mm] < 400:
                break
            if T[mm] >= T[mm - 1]:
                m = mm
                break
        if m is not None:
            k = m
            while k + 1 < n and P[k] >= 400 and T[k] <= T[k + 1]:
                k += 1
            t = k + 1 if k + 1 < n else k
            if P[k] > 400:
                b = climb_base(P, T, k, 400)
                pb = P[b]
            else:
                pb = 400.0
            R = 1
    if pb is None:
        pb = 400.0
    if R == 1 and b is not None:
        r["PBINV"] = pb
        r["PTINV"] = P[t]
        r["HTINV"] = hcount(P, Z, P[t])
        r["HBINV"] = hcount(P, Z, pb)
        r["TBINV"], r["TTINV"] = T[b], T[t]
        r["RHBINV"], r["RHTINV"] = hum(T[b], TD[b]), hum(T[t], TD[t])
        r["THTATINV"], r["THTABINV"] = thetak(T[b], P[b]), thetak(T[t], P[t])
        r["THKINV"] = r["HTINV"] - r["HBINV"]
        r["TDIFINV"] = r["TBINV"] - r["TTINV"]
        r["RHDIFINV"] = r["RHBINV"] - r["RHTINV"]
    elif pb == 400:
        r["EMLFLG"] = 4 if remembered is None else code
    return r, b


def at(P, T, p):
    for i in range(len(P)):
        if P[i] == p:
            return T[i]
    for i in range(1, len(P)):
        if P[i - 1] > p > P[i]:
            f = math.log(P[i - 1] / p) / math.log(P[i - 1] / P[i])
            return T[i - 1] + (T[i] - T[i - 1]) * f
    return None


def lsi(P, T, TD, r):
    n = len(P)
    if not (P[0] >= 500 and P[-1] <= 300):
        return
    if T[0] <= T[1]:
        m = 1
        if P[1] >= P[0] - 30:
            while m + 1 < n and not T[m + 1] < T[m]:
                m += 1
                if P[m] < P[0] - 30:
                    break
        for k in range(m - 1, -1, -1):
            new = (T[k + 1] + 273.15) * (P[k] / P[k + 1]) ** 0.2857143 - 273.15
            TD[k] += (new - T[k]) / (k + 2)
            T[k] = new
    prhb = r["PRHB"]
    if not (prhb < 1e30) or prhb > P[0]:
        bound, lid = P[0] - 100, 500.0
    else:
        bound, lid = max(prhb, P[0] - 100), max(prhb, 500.0)
    td1 = TD[0]
    vals = [twb(P[0] - 10 * j, at(P, T, P[0] - 10 * j), td1) for j in range(6)]
    means = [sum(vals) / 6]
    p = P[0] - 60
    while p >= bound and len(vals) < 10:
        vals.append(twb(p, at(P, T, p), td1))
        means.append(sum(vals[-6:]) / 6)
        p -= 10
    means = means[:5]
    bl = max(means)
    xs = [theta_sw(lid, at(P, T, lid))]
    i = next(i for i in range(n) if P[i] <= lid)
    while i < n and P[i] > 500:
        xs.append(theta_sw(P[i], T[i]))
        i += 1
    t500 = theta_sw(500, at(P, T, 500))
    xs.append(t500)
    r["LSIBT"] = t500 - bl
    r["LSILT"] = 0.0 if r["PBINV"] <= 400 else max(max(xs) - bl, 0.0)
    r["INVLSI"] = r["LSILT"] + r["LSIBT"]


def calclideml(name):
    rows = read_valid(name)
    P = [x[0] for x in rows]
    Z = [x[1] for x in rows]
    T = [x[2] for x in rows]
    TD = [x[3] for x in rows]
    r, _ = rhb(P, T, TD, Z)
    lsi(P, T, TD, r)
    flag, heml, thk, avg = eml(P, T, TD, r["PBINV"], r["PBINV"], r["RHBINV"])
    if flag == 2 or heml >= 1e30:
        heml = thk = avg = NONE
    r["HEML"], r["THKEML"], r["AVGTHTEEML"] = heml, thk, avg
    return r


def main():
    print("# sounding,result,value: the lid and elevated-mixed-layer analysis")
    for name in ["metpy/20110522_OUN_12Z.table.txt", "metpy/jan20_sounding.table.txt"]:
        r = calclideml(name)
        for k in NAMES:
            print("%s,%s,%s" % (name, k, "9.9E31" if r[k] >= 1e30 else "%.4f" % r[k]))


if __name__ == "__main__":
    main()
