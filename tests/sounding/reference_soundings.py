"""The test soundings as the reference scripts read them: the six-column
rows (PRES HGHT TEMP DWPT DRCT SPED) of a file of shared/data/soundings, and
the library's validity test (-998 to 200000)."""
import os

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "shared", "data",
                    "soundings")


def ok(x):
    return x is not None and -998 <= x <= 200000


def read(name):
    """The rows of a sounding file, bottom first."""
    rows = []
    for line in open(os.path.join(DATA, name)):
        if line.lstrip().startswith(("#", "%")):
            continue
        try:
            v = [float(x) for x in line.replace(",", " ").split()]
        except ValueError:
            continue
        if len(v) == 6:
            rows.append(v)
    return rows
