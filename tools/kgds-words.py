#!/usr/bin/env python3
"""Names the words of grid descriptions in the sources.

Rewrites every raw index of a grid description (Kgds) with a number, such as
kgds[98] or K[6], into the name src/core/nav/kgds_words.h gives that word
(kgds[kgds::kVersion]; a projection's own word through that projection's
view: kgds::view<kgds::latlon>(K)[kgds::latlon::kLat2]), includes the header
where a file needs it and formats the lines it changed with clang-format.

    tools/kgds-words.py [--dry-run] [PATH...]

PATH (files or folders, by default src, tools, tests and bench) is read
from the checkout root. The run is deterministic and idempotent: a second
run changes nothing, so after a merge conflict in a swept file take the
other side and run it again. Words 7 to 14 mean what the projection makes them: FILES
below gives each file's projection, and where a file handles several, the
variables, functions or lines that differ. A word the table cannot name
stops the run with its place, before any file is written.
"""
import argparse
import os
import re
import subprocess
import sys

HEADER = "core/nav/kgds_words.h"
ALIAS = "namespace kgds = nimbo::kgds;"


def read_words(path):
    """The header's table: the words every projection shares (and this
    system's own), and the words of each projection by its type, each
    {index: name}. The header is the one table; a projection takes the words
    of the projection it derives from (lambert and polar are conformal)."""
    shared, projections, space = {}, {}, None
    word = re.compile(r"^inline constexpr Word (k\w+) = (\d+);")
    own = re.compile(r"^    static constexpr WordOf<\w+> (k\w+)\{(\d+)\};")
    with open(path, encoding="utf-8") as f:
        for line in f:
            if m := re.match(r"^struct (\w+)(?: : (\w+))? \{", line):
                space = m.group(1)
                projections[space] = dict(projections[m.group(2)]) if m.group(2) else {}
                if line.rstrip().endswith("{};"):
                    space = None
            elif line.startswith("};") and space is not None:
                space = None
            elif m := own.match(line):
                projections[space][int(m.group(2))] = m.group(1)
            elif (m := word.match(line)) and space is None:
                shared[int(m.group(2))] = m.group(1)
    return shared, projections


ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SHARED, PROJECTIONS = read_words(os.path.join(ROOT, "src", HEADER))

# Names that are a description wherever they stand; a file adds the names
# it declares as Kgds.
DESCRIPTION_NAMES = {"KGDS", "saved_KGDS", "custom_KGDS", "kgds", "kgdsi", "kgdso",
                     "stored_kgds"}


def projection_set(var, code):
    """A line that sets `var`'s projection to `code`, raw or named."""
    return rf"\b{var}\[(?:0|(?:nimbo::)?kgds::kProjection)\] = {code};"


# Per file ("skip": left as it is): "projection" for the whole file; "vars" a projection by
# variable; "rules" (regex, projection, scope): scope "line" names that line
# only (a projection list names its indices in order), "on" names from the
# matching line to the next "on" rule or the end of the function.
FILES = {
    "src/core/nav/description_check.cpp": {
        "projection": "latlon",
        "rules": [(r"const double a = k\[", "lambert", "line")],
    },
    "src/core/nav/earth.cpp": {"projection": "latlon", "vars": {"g": "gaussian"}},
    "src/core/nav/earth_wind.cpp": {
        "projection": "conformal",
        "rules": [(r"const double a = k\[", "lambert", "line")],
    },
    "src/core/nav/gdswiz00.cpp": {"projection": "latlon"},
    "src/core/nav/gdswiz03.cpp": {"projection": "lambert"},
    "src/core/nav/gdswiz04.cpp": {"projection": "gaussian"},
    "src/core/nav/gdswiz05.cpp": {"projection": "polar"},
    "src/core/nav/ijkgds.cpp": {
        "projection": "latlon",
        "rules": [(r"jm == 2 \* kgds\[", "gaussian", "line"),
                  (r"[ij]m = kgds\[", "egrid", "line")],
    },
    "src/core/nav/intgrib.cpp": {"projection": "conformal"},
    "src/core/nav/map_fields.cpp": {
        "projection": "conformal",
        "rules": [(r"^    case 1: \{", "mercator", "on"),
                  (r"^    case 3: \{", "lambert", "on"),
                  (r"^    case 5: \{", "polar", "on")],
    },
    "src/core/nav/mercator_nav.h": {"projection": "mercator"},
    "src/core/grid/barnes.cpp": {"projection": "latlon"},
    "src/maps/navaids.cpp": {"projection": "polar"},
    "src/maps/custom_grid.cpp": {
        "projection": "conformal",
        "rules": [
            (r"const bool zero = k\[", ["latlon", "latlon", "conformal", "conformal"], "line"),
            (r"const bool south = k\[", "polar", "line"),
            (r"g\.IGRIDSEL == 3", "lambert", "on"),
            (r"g\.IGRIDSEL == 5", "polar", "on"),
            (r"g\.IGRIDSEL == 0", "latlon", "on"),
            (r"^    if \(k\[(?:0|kgds::kProjection)\] == 0\) \{", "latlon", "on"),
            (r"^    \} else \{", "lambert", "on"),
        ],
    },
    "src/maps/mapfactors.cpp": {"projection": "latlon"},
    "src/fields/climo.cpp": {"projection": "latlon"},
    "src/fields/getit.cpp": {
        "rules": [(r"^    case 0:", "latlon", "on"),
                  (r"^    case 1:", "mercator", "on"),
                  (r"^    case 5:", "polar", "on")],
    },
    "src/gridfile/builder_v1.cpp": {"projection": "latlon"},
    "src/gridfile/gridnav.cpp": {
        "rules": [(r"grid_length_metres\(K, 12\)", "mercator", "line"),
                  (r"grid_length_metres\(K, 7\)", "conformal", "line")],
    },
    "src/gridfile/map_field_checks.cpp": {"projection": "conformal"},
    "src/shell/custom_map_designer.cpp": {"projection": "conformal"},
    "tools/converters/lib/wafs.cpp": {"projection": "latlon"},
    "tools/converters/lib/gribgrid.cpp": {
        "rules": [(projection_set("k", 0), "latlon", "on"),
                  (projection_set("k", 4), "gaussian", "on"),
                  (projection_set("k", 1), "mercator", "on"),
                  (projection_set("k", 3), "lambert", "on"),
                  (projection_set("k", 5), "polar", "on")],
    },
}

# The tests and benchmarks: their descriptions are made word by word, mostly on one
# projection. gridnums_test checks the grid-number table's rows word by word
# as the table lays them out (Mercator and Gaussian rows in their own order),
# so it keeps the numbers.
LATLON = {"projection": "latlon"}
FILES.update({
    "tests/core/nav/gridnums_test.cpp": {"skip": True},
    "tests/app/custom_grid_start_test.cpp": LATLON,
    "tests/command/draw_stage_test.cpp": LATLON,
    "tests/command/kinematics_latlon_test.cpp": LATLON,
    "tests/command/kinematics_seam_test.cpp": LATLON,
    "tests/converters/grid_headers_test.cpp": LATLON,
    "tests/converters/grid_placement_test.cpp": {"projection": "lambert"},
    "tests/core/grid/smoothing_test.cpp": LATLON,
    "tests/core/nav/description_check_test.cpp": {"projection": "lambert"},
    "tests/core/nav/earth_test.cpp": {"projection": "polar"},
    "tests/core/nav/earth_wind_test.cpp": {"projection": "conformal",
                                           "vars": {"secant": "lambert"}},
    "tests/core/nav/gaussian_test.cpp": {"projection": "gaussian"},
    "tests/core/nav/gdswiz_test.cpp": LATLON,
    "tests/core/nav/intgrib_test.cpp": {
        "rules": [(projection_set("k", 0), "latlon", "on"),
                  (projection_set("k", 3), "lambert", "on")],
    },
    "tests/diagnostics/convective/column_bands_test.cpp": LATLON,
    "tests/diagnostics/convective/converted_columns_test.cpp": LATLON,
    "tests/fields/getit_test.cpp": {
        "vars": {"polar": "polar"},
        "rules": [(projection_set("k", 0), "latlon", "on"),
                  (projection_set("k", 3), "lambert", "on")],
    },
    "tests/gempak/frontend/navigation_test.cpp": LATLON,
    "tests/gempak/frontend/shared_navigation_test.cpp": LATLON,
    "tests/gridfile/builder_v1_test.cpp": LATLON,
    "tests/gridfile/builder_v2_test.cpp": {"vars": {"polar": "polar", "gauss": "gaussian"}},
    "tests/gridfile/deletion_test.cpp": LATLON,
    "tests/gridfile/gridmatch_test.cpp": {
        "projection": "lambert",
        "rules": [(r"not a 2\.5-degree grid", "latlon", "line"),
                  (r"^        if \(kind == 0\) \{", "latlon", "on"),
                  (r"^        \} else \{", "lambert", "on")],
    },
    "tests/gridfile/listing_test.cpp": LATLON,
    "tests/gridfile/opener_test.cpp": LATLON,
    "tests/maps/custom_grid_test.cpp": {"projection": "lambert"},
    "tests/maps/mapfactors_test.cpp": LATLON,
    "tests/maps/mapwindow_test.cpp": LATLON,
    "tests/maps/navaids_test.cpp": {"projection": "polar"},
    "tests/shell/custom_map_designer_test.cpp": LATLON,
    "tests/shell/draw_run_test.cpp": LATLON,
    "tests/soundingviews/bufkit_fixture.h": LATLON,
    "tests/soundingviews/bufkit_test.cpp": LATLON,
    "tests/soundingviews/point_profile_test.cpp": {"projection": "polar"},
    "tests/soundingviews/trajectory_view_test.cpp": {
        "projection": "latlon",
        "rules": [(projection_set(r"s\.kgds", 5), "polar", "on")],
    },
    "tests/support/analytic_sounding.h": LATLON,
    "tests/support/atmosphere.h": LATLON,
    "tests/support/grids.h": {"rules": [(r"^inline Kgds lambert", "lambert", "on"),
                                        (r"^inline Kgds latlon", "latlon", "on")]},
    "tests/support/nam_columns.h": LATLON,
    "tests/support/paired_grids.h": LATLON,
    "tests/tools/window_points_test.cpp": {"projection": "polar"},
    "bench/bufkit_bench.cpp": LATLON,
    "bench/column_file.h": LATLON,
    "bench/maps_bench.cpp": LATLON,
    "bench/sample_folder.h": {"projection": "lambert"},
})

DECLARED = re.compile(r"\b(?:nimbo::)?Kgds\b\s*(?:const\s*)?&?\s*([A-Za-z_]\w*)([^;(){\n]*)")
MORE_DECLARED = re.compile(r",\s*([A-Za-z_]\w*)\s*(?:\{\}|=)")
GRID_LENGTH = re.compile(r"\b(grid_length_metres\(\s*\w+\s*,\s*)(\d+)(\s*\))")
# Names the words had before they were gathered in the header.
RENAMED = {"kFineLengthWord": "kFineLength", "kExactMapFieldsWord": "kMapFields"}
OLD_NAME = re.compile(r"\b(" + "|".join(RENAMED) + r")\b")
NAMESPACE_OPEN = re.compile(r"^namespace\s*([\w:]*)\s*\{")
NAMESPACE_CLOSE = re.compile(r"^\}\s*//\s*namespace")
NIMBO_DEFINITION = re.compile(r"^[^\s/#].*\bnimbo::\w+\(")


class Unnamed(Exception):
    pass


def segments(line):
    """The line cut into (is code, text): quoted texts and the comment are
    not code."""
    out, code, k = [], "", 0
    while k < len(line):
        c = line[k]
        if line.startswith("//", k):
            break
        quote = c in "\"'" and not (c == "'" and k > 0 and line[k - 1].isalnum())
        if not quote:
            code += c
            k += 1
            continue
        end = k + 1
        while end < len(line) and line[end] != c:
            end += 2 if line[end] == "\\" else 1
        out += [(True, code), (False, line[k:end + 1])]
        code, k = "", end + 1
    out.append((True, code))
    if k < len(line):
        out.append((False, line[k:]))
    return out


def description_names(text):
    names = set(DESCRIPTION_NAMES)
    for m in DECLARED.finditer(text):
        names.add(m.group(1))
        names.update(n.group(1) for n in MORE_DECLARED.finditer(m.group(2)))
    return names


def word_name(index, projection, place):
    if index in SHARED:
        return SHARED[index]
    if projection is None:
        raise Unnamed(f"{place}: word {index + 1} needs a projection (FILES)")
    words = PROJECTIONS[projection]
    if index not in words:
        raise Unnamed(f"{place}: word {index + 1} has no name for {projection}")
    return f"{projection}::{words[index]}"


def sweep(path, text):
    """The text with every raw word named, and the changed line numbers."""
    table = FILES.get(path, {})
    names = description_names(text)
    raw = re.compile(r"((?<![\w.>])(?:[A-Za-z_]\w*(?:\.|->))*)\b(" + "|".join(sorted(names)) +
                     r")(\s*\)?\s*\[\s*)(\d+)(\s*\])")
    lines = text.split("\n")
    using_nimbo = any(re.match(r"^using namespace nimbo;", l) for l in lines)
    # A source file outside namespace nimbo names the words through an alias.
    aliased = path.endswith(".cpp") and ALIAS in lines
    need_alias = False
    stack, in_nimbo_function, on = [], False, None
    changed = []
    for n, line in enumerate(lines):
        place = f"{path}:{n + 1}"
        m = NAMESPACE_OPEN.match(line)
        if m:
            stack.append(m.group(1))
        elif NAMESPACE_CLOSE.match(line) and stack:
            stack.pop()
        if NIMBO_DEFINITION.match(line):
            in_nimbo_function = True
        line_rule = None
        for form, projection, scope in table.get("rules", []):
            if re.search(form, line):
                if scope == "on":
                    on = projection
                else:
                    line_rule = projection
        inside = using_nimbo or in_nimbo_function or any(s.startswith("nimbo") for s in stack)
        prefix = "kgds::" if inside or path.endswith(".cpp") else "nimbo::kgds::"
        default = on or table.get("projection")
        count = [0]

        def projection_of(var, index):
            if var in table.get("vars", {}):
                return table["vars"][var]
            rule = line_rule
            if isinstance(rule, list) and index not in SHARED:
                # One projection for each word of the line that needs one.
                rule = rule[count[0]] if count[0] < len(rule) else None
                count[0] += 1
            return rule if isinstance(rule, str) else default

        def name_index(m):
            owner, var, index = m.group(1), m.group(2), int(m.group(4))
            word = word_name(index, projection_of(var, index), place)
            if index in SHARED:
                return f"{owner}{var}{m.group(3)}{prefix}{word}{m.group(5)}"
            if ")" in m.group(3):
                raise Unnamed(f"{place}: word {index + 1} of a bracketed description: name it by hand")
            # A projection's own word is read through that projection's view.
            projection = word.split("::")[0]
            return f"{prefix}view<{prefix}{projection}>({owner}{var})[{prefix}{word}]"

        def name_length(m):
            word = word_name(int(m.group(2)), line_rule or default, place)
            return f"{m.group(1)}{prefix}{word}{m.group(3)}"

        new = ""
        for code, part in segments(line):
            if code:
                part = GRID_LENGTH.sub(name_length, raw.sub(name_index, part))
                if "constexpr" not in line:
                    part = OLD_NAME.sub(lambda m: prefix + RENAMED[m.group(1)], part)
            new += part
        if new != line:
            lines[n] = new
            changed.append(n + 1)
            need_alias |= not inside and not aliased and path.endswith(".cpp")
        if line == "}":
            in_nimbo_function, on = False, None
    if need_alias:
        changed = insert_line(lines, changed, max(n for n, l in enumerate(lines)
                                                  if l.startswith("#include")) + 1, ["", ALIAS])
    if changed:
        changed = include_header(lines, changed)
    return "\n".join(lines), changed


def insert_line(lines, changed, at, new):
    """Inserts `new` (lines) at index `at`; the changed line numbers follow."""
    lines[at:at] = new
    return [c + len(new) if c > at else c for c in changed] + \
        [at + 1 + k for k in range(len(new)) if new[k]]


def include_header(lines, changed):
    """Adds the header's include in sorted place among the file's own."""
    include = f'#include "{HEADER}"'
    if include in lines:
        return changed
    quoted = [n for n, l in enumerate(lines) if l.startswith('#include "')]
    if not quoted:
        raise Unnamed(f"no quoted include to place {HEADER} beside")
    at = quoted[-1] + 1
    for n in quoted:
        if lines[n] > include and (n == quoted[0] or lines[n - 1].startswith('#include "')):
            at = n
            break
    # Own header first: keep it first.
    if at == quoted[0] and len(quoted) > 1 and lines[quoted[0] + 1] == "":
        at = quoted[1]
    return insert_line(lines, changed, at, [include])


def files_under(paths):
    for p in paths:
        if os.path.isfile(p):
            yield p
            continue
        for folder, subfolders, files in os.walk(p):
            subfolders.sort()
            for f in sorted(files):
                if f.endswith((".h", ".cpp")):
                    yield os.path.join(folder, f)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--dry-run", action="store_true", help="list the changes, write nothing")
    parser.add_argument("paths", nargs="*", default=["src", "tools", "tests", "bench"])
    args = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    os.chdir(root)
    results = []
    try:
        for path in files_under(args.paths):
            path = os.path.normpath(path)
            if path == "src/" + HEADER or FILES.get(path, {}).get("skip"):
                continue
            with open(path) as f:
                text = f.read()
            new, changed = sweep(path, text)
            if new != text:
                results.append((path, new, changed))
    except Unnamed as e:
        print(f"kgds-words: {e}", file=sys.stderr)
        return 1
    for path, new, changed in results:
        print(f"{path}: {len(changed)} lines")
        if args.dry_run:
            continue
        with open(path, "w") as f:
            f.write(new)
        lines = [f"--lines={n}:{n}" for n in sorted(changed)]
        subprocess.run(["clang-format", "-i", *lines, path], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
