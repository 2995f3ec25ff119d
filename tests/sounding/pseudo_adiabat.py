"""The pseudo-adiabat of the reference scripts: its lapse rate in pressure
with Bolton's vapour pressure and a latent heat falling 2370 J/kg per
kelvin, and Bolton's vapour pressure itself."""
import math


def bolton_es(t):
    """Bolton eq. 10, hPa."""
    return 6.112 * math.exp(17.67 * t / (t + 243.5))


def slope(T, p):
    """dT/dp (K/hPa) of saturated air at T (K), p (hPa)."""
    rd, cp, eps = 287.04, 1005.7, 0.622
    L = 2.501e6 - 2370 * (T - 273.15)
    e = bolton_es(T - 273.15)
    r = eps * e / (p - e)
    return (rd * T + L * r) / (p * (cp + L * L * r * eps / (rd * T * T)))


def rk4_step(T, p, h):
    """One RK4 step of h hPa from (T K, p hPa)."""
    k1 = slope(T, p)
    k2 = slope(T + h / 2 * k1, p + h / 2)
    k3 = slope(T + h / 2 * k2, p + h / 2)
    k4 = slope(T + h * k3, p + h)
    return T + h / 6 * (k1 + 2 * k2 + 2 * k3 + k4)


def moist_lift(t0, p0, p1, step=0.25):
    """Temperature (C) at p1 of a saturated parcel lifted (or lowered) from
    (p0, t0) on the pseudo-adiabat, RK4 in pressure."""
    T, p = t0 + 273.15, p0
    n = max(1, int(math.ceil(abs(p1 - p0) / step)))
    h = (p1 - p0) / n
    for _ in range(n):
        T = rk4_step(T, p, h)
        p += h
    return T - 273.15
