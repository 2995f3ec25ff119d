#!/usr/bin/python3
"""Reference values of the vertical-motion estimate on a 9 x 7 grid.

An independent transcription of the estimate, written from its description
with numpy in double precision: the derivative operators (window-edge
one-sided differences; an exact zero difference is no slope), the
advection operator (neighbours clamped at the grid's edges, row 1 a copy of
row 2), the edge fill of the surface term, and the terms themselves.

The inputs are smooth fields rounded to single precision, as the program
holds them. Writes omega_golden.txt next to this script: one line per point
(i fastest), the inputs and the estimate for four levels.

Run with Debian's python3-numpy:  /usr/bin/python3 omega_reference.py
"""
import math
import os

import numpy as np

NX, NY = 9, 7
G = 9.80616
DX_KM = 50.0


def grid(fn):
    """fn(x, y) at x = i - 1, y = j - 1 as float32, array [j][i]."""
    a = np.zeros((NY, NX), dtype=np.float32)
    for j in range(NY):
        for i in range(NX):
            a[j, i] = np.float32(fn(float(i), float(j)))
    return a


def ddx(a, d):
    b = np.zeros((NY, NX))
    for i in range(NX):
        for j in range(NY):
            im = i if i == 0 else i - 1
            ip = i if i == NX - 1 else i + 1
            dd = float(d[j, i])
            h = dd if i in (0, NX - 1) else 2.0 * dd
            if not (a[j, im] <= 1e29 and a[j, ip] <= 1e29 and dd >= 1 and h > 1e-10):
                b[j, i] = 0.0
                continue
            b[j, i] = (float(a[j, ip]) - float(a[j, im])) / h
    return b


def ddy(a, d):
    b = np.zeros((NY, NX))
    for j in range(NY):
        for i in range(NX):
            jm = j if j == 0 else j - 1
            jp = j if j == NY - 1 else j + 1
            dd = float(d[j, i])
            h = dd if j in (0, NY - 1) else 2.0 * dd
            if not (a[jm, i] <= 1e29 and a[jp, i] <= 1e29 and dd >= 1 and h > 1e-10):
                b[j, i] = 0.0
                continue
            b[j, i] = (float(a[jp, i]) - float(a[jm, i])) / h
    return b


def vddels(s, u, v, d):
    out = np.zeros((NY, NX))
    for j in range(NY):
        for i in range(NX):
            im, ip, fx = (0, 1, 1) if i == 0 else (NX - 2, NX - 1, 1) if i == NX - 1 else (i - 1, i + 1, 2)
            jm, jp, fy = (0, 1, 1) if j == 0 else (NY - 2, NY - 1, 1) if j == NY - 1 else (j - 1, j + 1, 2)
            dd = float(d[j, i])
            out[j, i] = ((float(s[jp, i]) - float(s[jm, i])) * float(v[j, i]) / (fy * dd)
                         + (float(s[j, ip]) - float(s[j, im])) * float(u[j, i]) / (dd * fx))
    out[0, :] = out[1, :]
    return out


def surface_terms(psfc, us, vs, dmap):
    s = np.zeros((NY, NX))
    for j in range(1, NY - 2):
        for i in range(1, NX - 2):
            su = float(us[j, i]) + float(us[j, i + 1]) + float(us[j + 1, i]) + float(us[j + 1, i + 1])
            sv = float(vs[j, i]) + float(vs[j, i + 1]) + float(vs[j + 1, i]) + float(vs[j + 1, i + 1])
            s[j, i] = ((su * (float(psfc[j + 1, i]) - float(psfc[j - 1, i]))
                        + sv * (float(psfc[j, i + 1]) - float(psfc[j, i - 1])))
                       * float(dmap[j, i]) / (8.0 * DX_KM) * 1.08e-7)
    # Fill outside columns 2..NX-2 and rows 2..NY-2 from the nearest edge.
    for j in range(1, NY - 2):
        s[j, 0] = s[j, 1]
        s[j, NX - 2:] = s[j, NX - 3]
    for i in range(NX):
        s[0, i] = s[1, i]
        s[NY - 2:, i] = s[NY - 3, i]
    return s, s + vddels(psfc, us, vs, dmap)


def angle(y, x):
    if x == 0.0:
        return math.pi / 2 if y >= 0 else -math.pi / 2
    return math.atan2(y, x)


def q_div(u, v, tx, ty, dmap):
    q1 = -(ddx(u, dmap) * tx + ddx(v, dmap) * ty)
    q2 = -(ddy(u, dmap) * tx + ddy(v, dmap) * ty)
    return 1e9 * (ddx(q1, dmap) + ddy(q2, dmap))


def estimate(f, dmap, psfc, us, vs, uk, vk, theta, z, pressure, reversed_, surface):
    s, b = surface_terms(psfc, us, vs, dmap)
    if surface:
        return 100.0 * 0.5 * (s + b)
    ux, uy, vx, vy = ddx(uk, dmap), ddy(uk, dmap), ddx(vk, dmap), ddy(vk, dmap)
    div = ux + vy
    tx, ty = ddx(theta, dmap), ddy(theta, dmap)
    zx, zy = ddx(z, dmap), ddy(z, dmap)
    ug = -(G / f.astype(float)) * zy
    vg = (G / f.astype(float)) * zx
    cg = q_div(ug, vg, tx, ty, dmap)
    ca = q_div(uk.astype(float), vk.astype(float), tx, ty, dmap)
    out = np.zeros((NY, NX))
    for j in range(NY):
        for i in range(NX):
            gg = math.hypot(tx[j, i], ty[j, i])
            e = ux[j, i] - vy[j, i]
            h = vx[j, i] + uy[j, i]
            ff = 0.0
            if gg > 0.0:
                a = 0.5 * angle(h, e)
                arg = max(-1.0, min(1.0, (math.cos(a) * tx[j, i] + math.sin(a) * ty[j, i]) / gg))
                beta = math.asin(arg)
                ff = -10800.0 * gg * (math.hypot(e, h) * math.cos(2 * beta) - div[j, i])
            r = (-div[j, i] if reversed_ else div[j, i]) + cg[j, i] + ff + 0.25 * ca[j, i]
            if pressure // 2 >= float(psfc[j, i]):
                r = 0.5 * (r + b[j, i])
            out[j, i] = 100.0 * r
    return out


def main():
    f = grid(lambda x, y: 8e-5 + 3e-6 * y)
    dmap = grid(lambda x, y: 50000 + 300 * x - 200 * y)
    # A mountain whose top lies above 500 hPa.
    psfc = grid(lambda x, y: 1010 - 4 * x + 3 * y - 600 * math.exp(-((x - 4.2) ** 2 + (y - 3.1) ** 2) / 8))
    us = grid(lambda x, y: 5 + 2 * math.sin(0.5 * x) * math.cos(0.3 * y))
    vs = grid(lambda x, y: -3 + 1.5 * math.cos(0.4 * x + 0.2 * y))
    uk = grid(lambda x, y: 20 + 8 * math.sin(0.6 * x + 0.1 * y) - 4 * math.cos(0.5 * y))
    vk = grid(lambda x, y: 6 * math.cos(0.45 * x) * math.sin(0.55 * y) + 2)
    theta = grid(lambda x, y: 300 + 0.8 * x - 1.3 * y + 2 * math.sin(0.5 * x) * math.cos(0.6 * y))
    z = grid(lambda x, y: 1500 + 60 * math.cos(0.7 * x) * math.sin(0.5 * y) - 10 * y)
    args = (f, dmap, psfc, us, vs, uk, vk, theta, z)
    cases = [(0, False, True), (850, False, False), (300, True, False), (1000, False, False)]
    results = [estimate(*args, p, rev, sfc) for p, rev, sfc in cases]
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "omega_golden.txt")
    with open(path, "w") as out:
        out.write("# i j FFFF DMAP PSFC US VS UK VK THTA HGHT | omega: SFC 850 300(above 500) 1000\n")
        for j in range(NY):
            for i in range(NX):
                fields = " ".join(repr(float(a[j, i])) for a in args)
                values = " ".join("%.9e" % r[j, i] for r in results)
                out.write("%d %d %s %s\n" % (i + 1, j + 1, fields, values))


if __name__ == "__main__":
    main()
