#!/usr/bin/env python3
"""Draws a seeded sample of the overlays' source files for the mutation tool.

The overlay code is four strata of .cpp files below src/: the stage library
(stage_common/), the stage folders (q5_stNN/), the weapons (q5_shlNN/) and
the menu overlay (q5_sup/). A file takes part when it holds routines worth
mutating, so these are left out:
- a module's `module.cpp` (its registration list);
- a `*_copies.cpp` file that holds only rows and records: no function body
  but constexpr ones (a record's address helper);
- a file of fewer than 30 code lines (lines with code once comments and
  blank lines are taken away).

The sample is stratified: of the N files asked for, each stratum gets
max(1, round(N * its share of the code lines)), so the total may pass N by
a file or two. Within a stratum files are drawn without replacement, each
draw with probability in proportion to the files' code lines, from Python's
`random.Random(seed)` over the files in path order: the same tree and seed
give the same sample.

Each sampled file is printed as a plan line of a mutation tool
(`<file> <ctest regex> <budget>`). The regex names every test program that
can run code of the file: the test program of every module that uses it
(its own module for a module's file; for a library file, every module whose
files include it, directly or through the library's headers, as
tools/check_homes.py reads them), `stage_common` (whose program links every
overlay) and `overlay_modules` (which links them all too). The whole-program
tests (end-to-end runs, boot, the application) link everything as well but
are left out: they run the overlays only through the synthetic disc.
With `--build DIR` each named program is checked against the build's links:
a program whose executable holds none of the file's defined functions is
dropped, and a module's program that holds them though the include graph
missed it is added (each is said on stderr).

    tools/mutation_sample.py [--seed N] [--files N] [--budget N]
                             [--build DIR] [--list]
    tools/mutation_sample.py --self-test

`--list` prints every file that takes part, with its stratum and lines,
instead of the plan.
"""

import argparse
import os
import random
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_homes  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MIN_LINES = 30
STRATA = [  # (name, folder pattern below src/)
    ("library", re.compile(r"^stage_common/")),
    ("stages", re.compile(r"^q5_st[0-9a-f]{2}/")),
    ("weapons", re.compile(r"^q5_shl[0-9a-f]{2}/")),
    ("menu", re.compile(r"^q5_sup/")),
]
MODULE = re.compile(r"^(q5_[a-z0-9]+)/")
SHARED_PROGRAMS = ["stage_common", "overlay_modules"]


def strip_comments(text):
    """The text with comments blanked (strings and characters kept whole)."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def code_lines(text):
    return sum(1 for line in strip_comments(text).splitlines() if line.strip())


# A function body opens after a parameter list: `) {`, `) const {`,
# `) noexcept {`, `) -> T {`.
BODY = re.compile(r"\)\s*(?:const\s*)?(?:noexcept\s*)?(?:->\s*[\w:<>, ]+?\s*)?\{")
CONTROL = re.compile(r"^\s*(?:if|for|while|switch|catch)\b")


def has_function_body(code):
    """Whether comment-free code defines a function that is not constexpr."""
    for m in BODY.finditer(code):
        start = max(code.rfind(";", 0, m.start()), code.rfind("}", 0, m.start()),
                    code.rfind("{", 0, m.start()))
        head = code[start + 1:m.start()]
        if CONTROL.match(head) or re.search(r"\bconstexpr\b", head):
            continue
        return True
    return False


def stratum_of(rel):
    for name, rx in STRATA:
        if rx.match(rel):
            return name
    return None


def overlay_files(src):
    """(rel path below src, stratum, code lines, reason left out or None) of
    every .cpp file of the four strata, in path order."""
    out = []
    for dirpath, _, names in os.walk(src):
        for n in names:
            if not n.endswith(".cpp"):
                continue
            rel = os.path.relpath(os.path.join(dirpath, n), src)
            stratum = stratum_of(rel)
            if not stratum:
                continue
            with open(os.path.join(src, rel), encoding="utf-8") as f:
                text = f.read()
            lines = code_lines(text)
            why = None
            if n == "module.cpp":
                why = "registration list"
            elif n.endswith("_copies.cpp") and not has_function_body(strip_comments(text)):
                why = "rows and records only"
            elif lines < MIN_LINES:
                why = f"fewer than {MIN_LINES} code lines"
            out.append((rel, stratum, lines, why))
    return sorted(out)


def stratum_sizes(files, total):
    """Files to draw per stratum: max(1, round(total * share of lines))."""
    lines = {name: 0 for name, _ in STRATA}
    for _, stratum, n, _ in files:
        lines[stratum] += n
    whole = sum(lines.values())
    return {name: (max(1, round(total * lines[name] / whole)) if lines[name] else 0)
            for name, _ in STRATA}


def draw(files, total, seed):
    """The sample: [(rel, stratum, lines)], stratum by stratum, in draw order."""
    rng = random.Random(seed)
    sizes = stratum_sizes(files, total)
    picked = []
    for name, _ in STRATA:
        pool = [(rel, n) for rel, stratum, n, _ in files if stratum == name]
        for _ in range(min(sizes[name], len(pool))):
            r = rng.random() * sum(n for _, n in pool)
            for k, (rel, n) in enumerate(pool):
                r -= n
                if r < 0 or k == len(pool) - 1:
                    picked.append((rel, name, n))
                    del pool[k]
                    break
    return picked


def programs_by_includes(src, rel, users=None):
    """The module test programs that may run a file's code, by the include graph."""
    m = MODULE.match(rel)
    if m:
        return [m.group(1)]
    if users is None:
        users = check_homes.users(src)
    return sorted(users.get(rel, ()))


def defined_functions(obj):
    """The functions with external linkage an object file defines (nm's
    strong text symbols: weak ones, inline functions and templates, stand in
    every program)."""
    out = subprocess.run(["nm", "--defined-only", obj], capture_output=True, text=True).stdout
    return {parts[2] for parts in (line.split() for line in out.splitlines())
            if len(parts) == 3 and parts[1] == "T"}


def object_of(build, rel):
    suffix = ".dir" + os.sep + rel + ".o"
    for dirpath, _, names in os.walk(os.path.join(build, "src")):
        for n in names:
            path = os.path.join(dirpath, n)
            if path.endswith(suffix):
                return path
    return None


def check_links(named, linking):
    """Keeps the named programs that link the file and adds module programs
    that link it though unnamed. `linking`: the programs whose executables
    hold the file's functions (None: not known). Returns (programs, notes)."""
    if linking is None:
        return named, []
    notes = [f"{p}: does not link the file, dropped" for p in named if p not in linking]
    kept = [p for p in named if p in linking]
    extra = sorted(p for p in linking if MODULE.match(p + "/") and p not in kept)
    notes += [f"{p}: links the file, added" for p in extra]
    return kept + extra, notes


def linking_programs(build, rel, symbol_cache):
    obj = object_of(build, rel)
    if not obj:
        return None
    want = defined_functions(obj)
    if not want:
        return None
    tests = os.path.join(build, "tests")
    found = set()
    for n in sorted(os.listdir(tests)):
        exe = os.path.join(tests, n)
        if not (n.startswith("test_") and os.access(exe, os.X_OK) and os.path.isfile(exe)):
            continue
        name = n[len("test_"):]
        if not (MODULE.match(name + "/") or name in SHARED_PROGRAMS):
            continue
        if exe not in symbol_cache:
            symbol_cache[exe] = defined_functions(exe)
        if want & symbol_cache[exe]:
            found.add(name)
    return found


def regex_of(programs):
    return "^(" + "|".join(programs) + ")$"


def plan(src, total, seed, budget, build=None):
    files = [f for f in overlay_files(src) if f[3] is None]
    users = check_homes.users(src)
    cache = {}
    lines = []
    for rel, stratum, n in draw(files, total, seed):
        named = programs_by_includes(src, rel, users) + SHARED_PROGRAMS
        linking = linking_programs(build, rel, cache) if build else None
        if build and linking is None:
            print(f"mutation_sample: src/{rel}: no object with functions in {build}, "
                  "links not checked", file=sys.stderr)
        programs, notes = check_links(named, linking)
        for note in notes:
            print(f"mutation_sample: src/{rel}: {note}", file=sys.stderr)
        lines.append((f"src/{rel}", regex_of(programs), budget, stratum, n))
    return lines


# The self-test: a tree of the four strata, with a module's registration
# list, a copies file of rows and records only, a copies file with a body of
# its own, and a short file.
def filler(name, k):
    return "".join(f"uint32_t {name}_{i}(uint32_t a) {{\n  return a + {i};\n}}\n"
                   for i in range(k))


FIXTURE = {
    "stage_common/drifter.h": "#pragma once\n",
    "stage_common/drifter.cpp": '#include "src/stage_common/drifter.h"\n' + filler("Drift", 20),
    "stage_common/floater.h": "#pragma once\n",
    "stage_common/floater.cpp": '#include "src/stage_common/floater.h"\n' + filler("Float", 12),
    "q5_st05/module.cpp": filler("Reg", 20),
    "q5_st05/drifter_copies.cpp":
        '#include "src/stage_common/drifter.h"\n'
        "// The record's sites.\n"
        "constexpr uint32_t site(uint32_t k) { return 0x80100000 + 8 * k; }\n"
        "constexpr drifter_tables kDrift{0x80137690, 0x8013769C};\n"
        + "PORT_GAME_FILE(drifter_copies,\n" + "    PORT_FN(0x80128AD0, Drift_0),\n" * 40 + ")\n",
    "q5_st0b/floater_copies.cpp":
        '#include "src/stage_common/floater.h"\n' + filler("Float_wake", 12),
    "q5_st05/st05_carrier.cpp":
        "/* The carrier.\n   Several lines\n   of comment. */\n"
        + "// A comment line.\n\n" * 30 + filler("Carrier", 40),
    "q5_st05/st05_stub.cpp": "// Short.\n" + filler("Stub", 9),
    "q5_st0b/st0b_boat.cpp": filler("Boat", 25),
    "q5_shl02/shot.cpp": '// "//" in a comment\nconst char* k = "// not a comment";\n'
                         + filler("Shot", 11),
    "q5_sup/menu.cpp": filler("Menu", 10),
}


def self_test():
    failed = []

    def expect(what, got, want):
        if got != want:
            failed.append(f"{what}: got {got!r}, expected {want!r}")

    expect("code lines without comments", code_lines(FIXTURE["q5_st05/st05_carrier.cpp"]), 120)
    expect("code lines with a string holding //", code_lines(FIXTURE["q5_shl02/shot.cpp"]), 34)
    expect("a constexpr helper is no body",
           has_function_body(strip_comments(FIXTURE["q5_st05/drifter_copies.cpp"])), False)
    expect("a plain function is a body", has_function_body("int f(int a) const {\n}\n"), True)
    with tempfile.TemporaryDirectory() as root:
        check_homes.single_bodies.write_tree(root, FIXTURE)
        files = overlay_files(root)
        expect("files and the reasons left out",
               [(rel, s, n, why) for rel, s, n, why in files],
               [("q5_shl02/shot.cpp", "weapons", 34, None),
                ("q5_st05/drifter_copies.cpp", "stages", 45, "rows and records only"),
                ("q5_st05/module.cpp", "stages", 60, "registration list"),
                ("q5_st05/st05_carrier.cpp", "stages", 120, None),
                ("q5_st05/st05_stub.cpp", "stages", 27, "fewer than 30 code lines"),
                ("q5_st0b/floater_copies.cpp", "stages", 37, None),
                ("q5_st0b/st0b_boat.cpp", "stages", 75, None),
                ("q5_sup/menu.cpp", "menu", 30, None),
                ("stage_common/drifter.cpp", "library", 61, None),
                ("stage_common/floater.cpp", "library", 37, None)])
        kept = [f for f in files if f[3] is None]
        # Lines: library 98, stages 232, weapons 34, menu 30 (394): for 6
        # files 1.49, 3.53, 0.52 and 0.46 round to 1, 4, 1 and 0, raised to 1.
        expect("stratum sizes", stratum_sizes(kept, 6),
               {"library": 1, "stages": 4, "weapons": 1, "menu": 1})
        sample = draw(kept, 6, 20261219)
        expect("the same seed draws the same files", draw(kept, 6, 20261219), sample)
        expect("a stratum with fewer files than its share gives them all",
               sorted(rel for rel, s, _ in sample if s == "stages"),
               ["q5_st05/st05_carrier.cpp", "q5_st0b/floater_copies.cpp",
                "q5_st0b/st0b_boat.cpp"])
        # Within a stratum a file is drawn as often as its lines say: of the
        # library's 61 and 37 lines, drifter.cpp first in about 62% of seeds.
        firsts = sum(draw(kept, 6, s)[0][0] == "stage_common/drifter.cpp" for s in range(2000))
        expect("a draw weighs files by their lines", 1150 <= firsts <= 1330, True)
        expect("a library file's programs: the modules including its header",
               programs_by_includes(root, "stage_common/floater.cpp"), ["q5_st0b"])
        expect("a module file's program: its own",
               programs_by_includes(root, "q5_st0b/st0b_boat.cpp"), ["q5_st0b"])
        regexes = {path: regex for path, regex, _, _, _ in plan(root, 6, 20261219, 30)}
        library = {k: v for k, v in regexes.items() if k.startswith("src/stage_common/")}
        expect("a plan line of a library file names its users and the shared programs",
               library, {"src/stage_common/drifter.cpp":
                         r"^(q5_st05|stage_common|overlay_modules)$"}
               if "src/stage_common/drifter.cpp" in library else
               {"src/stage_common/floater.cpp": r"^(q5_st0b|stage_common|overlay_modules)$"})
        expect("a plan line of a module file",
               regexes.get("src/q5_st0b/st0b_boat.cpp"),
               r"^(q5_st0b|stage_common|overlay_modules)$")
    expect("the links drop a program that does not link the file and add one that does",
           check_links(["q5_st05", "stage_common", "overlay_modules"],
                       {"stage_common", "overlay_modules", "q5_st0b"}),
           (["stage_common", "overlay_modules", "q5_st0b"],
            ["q5_st05: does not link the file, dropped", "q5_st0b: links the file, added"]))
    for f in failed:
        print(f"mutation_sample self-test: {f}")
    print("mutation_sample self-test: " + ("failed" if failed else "passed"))
    return 1 if failed else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--seed", type=int, default=20261219)
    ap.add_argument("--files", type=int, default=24)
    ap.add_argument("--budget", type=int, default=30)
    ap.add_argument("--build", help="a build folder whose test programs' links are checked")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--self-test", action="store_true")
    args = ap.parse_args()
    if args.self_test:
        return self_test()
    src = os.path.join(ROOT, "src")
    if args.list:
        for rel, stratum, n, why in overlay_files(src):
            print(f"src/{rel} {stratum} {n}" + (f" (left out: {why})" if why else ""))
        return 0
    files = [f for f in overlay_files(src) if f[3] is None]
    sizes = stratum_sizes(files, args.files)
    print(f"# seed {args.seed}; {len(files)} files take part; per stratum: " + ", ".join(
        f"{name} {sizes[name]} of {sum(1 for f in files if f[1] == name)} files "
        f"({sum(f[2] for f in files if f[1] == name)} lines)" for name, _ in STRATA))
    for path, regex, budget, stratum, n in plan(src, args.files, args.seed, args.budget,
                                                args.build):
        print(f"{path} {regex} {budget}  # {stratum}, {n} lines")
    return 0


if __name__ == "__main__":
    sys.exit(main())
