#!/usr/bin/python3
"""Prints the reference table of the profile analysis (result slots 42-101
of code 31) for three test soundings, computed from the definitions of the
analysis independently of the program:

- the profile is the sounding's levels that have a temperature; the wind
  profile its levels with a direction of 0..360 degrees and a speed of
  0..486 knots (m/s = knots x 0.5144, u = -s sin d, v = -s cos d);
- the caller's parcel (the surface parcel's start, LCL mixing ratio, LFC,
  EL, CAPE) is an input of the analysis: the values below are those the
  column analysis hands over (PARCEL_INPUTS);
- indices at standard levels in ln p; the lifted parcels (Showalter, lifted
  index) go up the dry adiabat to the closed-form condensation level, then
  along the saturated adiabat of the skew-T set, found by its bisection;
- storm motion from the 500 m height table, the helicity pair 85/86 as the
  mean over 16 layers of 0-8 km, 87/88 the 0-3 km storm-relative helicity
  of the sounding (level winds, the ends interpolated);
- the code-dependent slots are -9999 for code 31.

Run from anywhere: python3 tests/sounding/make_profile_analysis_reference.py
    > tests/sounding/data/profile_analysis_reference.csv
"""
import math

from reference_soundings import ok, read

M = -9999.0

SOUNDINGS = ["sharppy/14061619.OAX", "metpy/may22_sounding.table.txt",
             "metpy/20110522_OUN_12Z.table.txt"]

# The column analysis' surface parcel: MLCL (g/kg), PLFC, PEQL (hPa), CAPE.
PARCEL_INPUTS = {
    "sharppy/14061619.OAX": (19.6298, 893.95, 886.0, 5181.2485),
    "metpy/may22_sounding.table.txt": (13.6961, 680.0, 171.1, 2420.1685),
    "metpy/20110522_OUN_12Z.table.txt": (16.4617, 733.1, 194.5, 3020.1052),
}


# ---- thermodynamic functions of the skew-T set -------------------------

def es_skewt(tk):
    return 10 ** (23.832241 - 5.02808 * math.log10(tk) - 1.3816e-7 * 10 ** (11.344 - 0.0303998 * tk)
                  + 8.1328e-3 * 10 ** (3.49149 - 1302.8844 / tk) - 2949.076 / tk)


def w_sat(t, p):  # g/kg, t in C
    e = es_skewt(t + 273.16)
    return 622 * e / (p - e)


def theta_o(t, p):  # C
    return (t + 273.16) * (1000 / p) ** 0.286 - 273.16


def tda(theta, p):
    return (theta + 273.16) * (0.001 * p) ** 0.286 - 273.16


def os_(t, p):  # C
    tk = t + 273.16
    return tk * (1000 / p) ** 0.286 * math.exp(2.6518986 * w_sat(t, p) / tk) - 273.16


def tsa(ths, p):  # ths in C or K
    if ths < 220:
        ths += 273.16
    tq, d = 253.16, 120.0
    for _ in range(12):
        d /= 2
        x = ths * math.exp(-2.6518986 * w_sat(tq - 273.16, p) / tq) - tq * (1000 / p) ** 0.286
        if abs(x) < 1e-7:
            return tq - 273.16
        tq += d if x >= 0 else -d
    return tq - 273.16


def wetlift(p, t, p2):
    return tsa(os_(t, p), p2)


def drylift(p, t, td):
    c = 1 / (0.28541 * (t + 273.16))
    e1 = 4098.026 / (td + 237.3) ** 2
    s = t - td
    return p * math.exp(c * e1 * s / (c - e1)), t + s * e1 / (c - e1)


def lifted(p, t, td, p2):
    pl, tl = drylift(p, t, td)
    return wetlift(pl, tl, p2) if pl > p2 else tda(theta_o(t, p), p2)


def tmr(w, p):
    x = math.log10(w * p / (622 + w))
    return (10 ** (0.049864646 * x + 2.4082966) - 273.15 - 7.07475
            + 38.9114 * (10 ** (0.0915 * x) - 1.2035) ** 2)


def ddff(u, v):
    return math.degrees(math.atan2(u, v)) + 180, math.hypot(u, v)


# ---- profile helpers -----------------------------------------------------

def at_pressure(P, Y, ps):
    """Y at the standard pressure ps, linear in ln p; None where missing."""
    for i in range(len(P)):
        if P[i] <= ps:
            if i == 0:
                return Y[0] if P[0] == ps else None
            if not (ok(Y[i - 1]) and ok(Y[i])):
                return None
            f = math.log(ps / P[i - 1]) / math.log(P[i] / P[i - 1])
            return Y[i - 1] + (Y[i] - Y[i - 1]) * f
    return None


def intpos(levels, dz):
    """Halves every layer thicker than dz; levels (p, z, t), bottom first."""
    out = [levels[0]]
    for top in levels[1:]:
        stack = [top]
        while stack:
            a, b = out[-1], stack[-1]
            if b[1] - a[1] > dz:
                z = (a[1] + b[1]) / 2
                f = (z - a[1]) / (b[1] - a[1])
                stack.append((a[0] + (b[0] - a[0]) * f, z, a[2] + (b[2] - a[2]) * f))
            else:
                out.append(stack.pop())
    return out


# ---- the analysis --------------------------------------------------------

def analyse(name):
    rows = [r for r in read(name) if ok(r[2])]
    P = [r[0] for r in rows]
    Z = [r[1] for r in rows]
    T = [r[2] for r in rows]
    TD = [r[3] for r in rows]
    n = len(rows)
    zs = Z[0]
    wind = [(r[0], r[1], -r[5] * 0.5144 * math.sin(r[4] * 0.0174533),
             -r[5] * 0.5144 * math.cos(r[4] * 0.0174533))
            for r in rows if 0 <= r[4] <= 360 and 0 <= r[5] <= 486]
    WP = [w[0] for w in wind]
    WZ = [w[1] for w in wind]
    WU = [w[2] for w in wind]
    WV = [w[3] for w in wind]
    k = len(wind)
    mlcl, plfc, peql, cape = PARCEL_INPUTS[name]
    s = {slot: M for slot in range(42, 102)}

    # Precipitable water between the levels with a dew point.
    pw, prev = 0.0, None
    for p, td in zip(P, TD):
        if not ok(td):
            continue
        x = 0.02 * (td - 12.5 + 7500 / p)
        e = 6.1078 * math.exp(17.26939 * td / (td + 237.3)) * (1 + 4.5e-6 * p + 0.0014 * x * x)
        w = 0.62197 * e / (p - e) * 1000
        if prev:
            wm = (prev[1] + w) * 0.0005
            pw += (prev[0] - p) * 1000 * wm / (1 + wm) / 980.616
        prev = (p, w)
    s[42] = pw

    # Convective condensation level and temperature (surface parcel).
    e = es_skewt(TD[0] + 273.16)
    wccl = 622 * e / (P[0] - e)
    pccl = 0.0
    if abs(T[0] - TD[0]) < 0.05:
        pccl = P[0]
    else:
        for i in range(n - 1, -1, -1):
            if P[i] < 300:
                continue
            if tmr(wccl, P[i]) - T[i] <= 0:
                if i < n - 1:
                    u = (P[i] - P[i + 1]) / 2
                    p = P[i + 1] + u
                    for step in [u / 2 ** j for j in range(10)]:
                        f = math.log(P[i] / p) / math.log(P[i] / P[i + 1])
                        d = tmr(wccl, p) - (T[i] + (T[i + 1] - T[i]) * f)
                        p = p - step if d < 0 else p + step
                    pccl = p
                break

    def ct(p):
        t = tmr(wccl, p)
        return (t + 273.16) * (1000 / p) ** 0.286 * (P[0] * 0.001) ** 0.286 - 273.16
    s[43] = ct(pccl) if pccl > 0 else M
    s[93] = ct(plfc) if cape > -1 and ok(plfc) else M
    if not s[93] > 0:
        s[93] = 9.9e31

    # Energy deficit of the convective temperature.
    if ok(s[43]):
        thc = theta_o(s[43], P[0])
        top = next((i for i in range(n) if theta_o(T[i], P[i]) >= thc), None)
        if top is None:
            s[44] = 1.0
        else:
            lv = intpos([(P[i], Z[i], T[i]) for i in range(top + 1)], (Z[top] - Z[0]) / 25)
            tot = 0.0
            for a, b in zip(lv, lv[1:]):
                mean = (theta_o(a[2], a[0]) + theta_o(b[2], b[0])) / 2
                if thc > mean:
                    tot += (thc - mean) / (mean + 273.15) * (b[1] - a[1])
            s[44] = max(9.8 * tot, 1.0)

    # Parcel updraft and hail.
    vvmax, w2, prev = 0.0, 0.0, None
    for j in range(n):
        th = (T[j] + 273.15) * (1000 / P[j]) ** 0.2857143
        ths = os_(T[j], P[j]) + 273.15
        d = mlcl - w_sat(T[j], P[j])
        if prev:
            mean, means = (th + prev[0]) / 2, (ths + prev[1]) / 2
            b = 0.67 * (means - mean) / mean
            w2 = max(w2 + 19.6 * (Z[j] - prev[3]) * (b - 0.0005 * 0.33 * (d + prev[2])), 0.0)
            if P[j] >= peql:
                vvmax = max(vvmax, math.sqrt(w2))
        prev = (th, ths, d, Z[j])
    s[47] = vvmax
    s[45] = vvmax * vvmax * 1.655445 / 70560 * 2 * 100

    # Mean shear 0-4 km of the wind profile.
    shear04 = None
    zt, zb = zs + 4000, zs
    if k >= 2 and WZ[0] <= zb and zt <= WZ[-1]:
        tot = sum(math.hypot(WU[i] - WU[i - 1], WV[i] - WV[i - 1])
                  for i in range(1, k) if WZ[i] <= zt)
        shear04 = tot / (zt - zb)
    s[46] = s[72] = 0.0
    if cape >= 1:
        ptop = peql if ok(peql) and peql > 0 else P[-1]
        s[46] = cape / (plfc - ptop) if ok(plfc) and plfc > ptop else M
        s[72] = math.sqrt(cape) * shear04 if shear04 is not None else M

    # Stability indices.
    L = 850 if P[0] >= 900 else 800
    if P[0] >= 800:
        tl, tdl = at_pressure(P, T, L), at_pressure(P, TD, L)
        t5 = at_pressure(P, T, 500)
        if None not in (tl, tdl, t5):
            s[51], s[50] = tl - t5, tdl - t5
            s[49] = s[51] + s[50]
            s[48] = t5 - lifted(L, tl, tdl, 500)
        t7, td7 = at_pressure(P, T, 700), at_pressure(P, TD, 700)
        if P[-1] <= 500 and None not in (tl, tdl, t7, td7, t5):
            s[53] = tl + tdl - (t7 - td7) - t5
        if k >= 2 and WP[0] >= 800 and P[-1] <= 500 and WP[-1] <= 500 and ok(s[49]):
            dl, fl = ddff(at_pressure(WP, WU, L), at_pressure(WP, WV, L))
            d5, f5 = ddff(at_pressure(WP, WU, 500), at_pressure(WP, WV, 500))
            fl, f5 = fl * 1.9425, f5 * 1.9425
            sh = (math.sin((d5 - dl) * 0.017) if 130 <= dl <= 250 and 210 <= d5 <= 310
                  and d5 - dl >= 0 and f5 >= 15 and fl >= 15 else -0.2)
            s[52] = (20 * (max(s[49], 49) - 49) + 12 * max(tdl, 0) + 2 * fl + f5
                     + 125 * (sh + 0.2))
    t5 = next((T[i] for i in range(n) if P[i] == 500), at_pressure(P, T, 500))
    s[54] = t5 - lifted(P[0], T[0], TD[0], 500)

    # Winds: mean, bulk difference, the 12 km layer.
    su = sv = sdp = 0.0
    for i in range(1, k):
        dp = WP[i - 1] - WP[i]
        su += dp * (WU[i - 1] + WU[i]) / 2
        sv += dp * (WV[i - 1] + WV[i]) / 2
        sdp += dp
    s[55], s[56] = ddff(su / sdp, sv / sdp)
    du, dv = WU[-1] - WU[0], WV[-1] - WV[0]
    s[83], s[84] = ddff(du, dv)
    s[64] = math.hypot(du, dv)
    for i in range(2, k):
        if WZ[i] - zs >= 12000:
            s[63] = math.hypot(WU[i] - WU[i - 1], WV[i] - WV[i - 1])
            break

    def thwind(top, bot):
        ztop, zbot = zs + top * 1000, zs + bot * 1000
        if not (zbot < ztop and zbot >= WZ[0] and ztop <= WZ[-1]):
            return 99999.0, 99999.0
        j = next(j for j in range(k) if WZ[j] >= zbot)
        if j == 0:
            ub, vb = WU[0], WV[0]
        else:
            f = (zbot - WZ[j - 1]) / (WZ[j] - WZ[j - 1])
            ub, vb = WU[j - 1] + f * (WU[j] - WU[j - 1]), WV[j - 1] + f * (WV[j] - WV[j - 1])
        i = next(i for i in range(k - 1, -1, -1) if WZ[i] <= ztop)
        if i == k - 1:
            ut, vt = WU[i], WV[i]
        else:
            f = (ztop - WZ[i]) / (WZ[i + 1] - WZ[i])
            ut, vt = WU[i] + f * (WU[i + 1] - WU[i]), WV[i] + f * (WV[i + 1] - WV[i])
        return ddff(ut - ub, vt - vb)
    s[57], s[58] = thwind(3, 0)
    s[59], s[60] = thwind(6, 3)
    s[61], s[62] = thwind(12, 6)

    # Storm motions from the height table and the 0-8 km helicity mean.
    table = {0: (0.0, 0.0)}
    for j in range(1, 34):
        h = 500.0 * j if j <= 32 else 16500.0
        for i in range(k - 1):
            z0, z1 = WZ[i] - zs, WZ[i + 1] - zs
            if z1 > z0 and z0 <= h <= z1:
                f = (h - z0) / (WZ[i + 1] - WZ[i])
                table[j] = (WU[i] - (WU[i] - WU[i + 1]) * f, WV[i] - (WV[i] - WV[i + 1]) * f)
                break
    m = len(table) - 1

    def mean(a, b):
        js = [j for j in range(a, b + 1) if j in table]
        return (sum(table[j][0] for j in js) / len(js), sum(table[j][1] for j in js) / len(js))
    s[65] = s[66] = s[67] = s[68] = 0.0
    mu, mv = mean(1, 12)
    tu, tv = mean(3, m)
    bu, bv = mean(1, 2)
    sx, sy = tu - bu, tv - bv
    sm = math.hypot(sx, sy)
    ru, rv = mu + 7.5 * sy / sm, mv - 7.5 * sx / sm
    lu, lv = mu - 7.5 * sy / sm, mv + 7.5 * sx / sm
    s[65], s[66] = ddff(ru, rv)
    s[67], s[68] = ddff(lu, lv)

    def table_helicity(cu, cv):
        tot = 0.0
        for j in range(16):
            if j in table and j + 1 in table:
                (u0, v0), (u1, v1) = table[j], table[j + 1]
                tot += (u1 - cu) * (v0 - cv) - (u0 - cu) * (v1 - cv)
        return 0.0625 * tot
    s[85], s[86] = table_helicity(ru, rv), table_helicity(lu, lv)

    # 0-3 km storm-relative helicity of the whole sounding (knots in, m/s out).
    allrows = read(name)
    hrows = [r for r in allrows if ok(r[0]) and ok(r[1])]
    zsfc = next(r[1] for r in allrows if ok(r[2]))
    wrows = [(r[0], r[1] - zsfc, r[5] * math.sin(math.radians(r[4])),
              r[5] * math.cos(math.radians(r[4])))
             for r in allrows if ok(r[4]) and ok(r[5]) and ok(r[1])]

    def pres_at(h):  # ln p linear in height
        for a, b in zip(hrows, hrows[1:]):
            if a[1] - zsfc <= h <= b[1] - zsfc:
                f = (h - (a[1] - zsfc)) / (b[1] - a[1])
                return math.exp(math.log(a[0]) + f * math.log(b[0] / a[0]))

    def wind_at(p):
        for a, b in zip(wrows, wrows[1:]):
            if a[0] >= p >= b[0]:
                f = math.log(p / a[0]) / math.log(b[0] / a[0])
                return a[2] + f * (b[2] - a[2]), a[3] + f * (b[3] - a[3])

    def helicity(cu_ms, cv_ms, top):
        cx, cy = -cu_ms / 0.51479, -cv_ms / 0.51479  # the library's sense: u = s sin d
        pts = [wind_at(pres_at(0.0))]
        pts += [(w[2], w[3]) for w in wrows if 0 < w[1] < top]
        pts.append(wind_at(pres_at(top)))
        tot = 0.0
        for (u1, v1), (u2, v2) in zip(pts, pts[1:]):
            tot += ((v1 - cy) * (u2 - cx) - (u1 - cx) * (v2 - cy)) * 0.51479 ** 2
        return tot
    s[87], s[88] = helicity(ru, rv, 3000.0), helicity(lu, lv, 3000.0)

    # Corfidi vector from the exact 850, 700, 500 and 300 hPa winds.
    lev = {}
    for p, _, u, v in wind:
        if p in (850, 700, 500, 300):
            lev[p] = (u, v)
    if len(lev) == 4:
        cu = sum(w[0] for w in lev.values()) / 4 - lev[850][0]
        cv = sum(w[1] for w in lev.values()) / 4 - lev[850][1]
        s[89], s[90] = ddff(cu, cv)

    # Freezing level.
    if T[0] <= 0:
        s[91], s[92] = P[0], 0.0
    else:
        for i in range(1, n):
            if T[i] <= 0:
                z0 = Z[i] + (0 - T[i]) / (T[i - 1] - T[i]) * (Z[i - 1] - Z[i])
                s[91] = P[i] + (z0 - Z[i]) / (Z[i - 1] - Z[i]) * (P[i - 1] - P[i])
                s[92] = z0 - zs
                break

    # The -8D layers.
    bounds, D, inside = [], [], False
    for i in range(n):
        d = max(-8 * (T[i] - TD[i]) - T[i], -14.9) if ok(TD[i]) else None
        D.append(d)
        if d is None:
            continue
        if not inside and d >= 0:
            bounds.append(Z[0] - zs if i == 0 else
                          Z[i - 1] + (0 - D[i - 1]) / (d - D[i - 1]) * (Z[i] - Z[i - 1]) - zs)
            inside = True
        elif inside and d <= 0:
            bounds.append(Z[i - 1] + (0 - D[i - 1]) / (d - D[i - 1]) * (Z[i] - Z[i - 1]) - zs)
            inside = False
    return s, bounds


def main():
    print("# sounding,slot,value: the profile analysis of code 31 (slot 82: the -8D bounds);"
          " slots 20, 29, 35, 39: the caller's parcel it was given")
    for name in SOUNDINGS:
        s, bounds = analyse(name)
        for slot, value in zip((20, 29, 35, 39), PARCEL_INPUTS[name]):
            print("%s,%d,%.4f" % (name, slot, value))
        for slot in range(42, 102):
            if slot == 82:
                print("%s,82,%s" % (name, " ".join("%.1f" % b for b in bounds)))
            else:
                print("%s,%d,%.4f" % (name, slot, s[slot]))


if __name__ == "__main__":
    main()
