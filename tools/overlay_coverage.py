#!/usr/bin/env python3
"""Lists, per overlay module folder, the game routines that no test runs.

Run by hand (it is no gate of CI): it builds the overlays' test programs
with gcov's counters in a build folder of its own, runs them, and reads the
counters back.

A registered routine is a row of a module's function map (`function_map
<module>`): its console address, its name and the file whose table holds
it. Each row is either one of the module's own functions (`PORT_FN`) or a
copy of a stage-library body with the copy's record (`PORT_LIB_FN`); the
row's entry (`game_fn_entry<fn>` or `lib_fn_entry<body, record>`, compiled
in the row's file) runs whenever the routine is called by its address.

For every row the report says one of:
- run: a test called it by its address with its module loaded (the test
  harness writes these calls to the folder PORT_ROW_LOG names), or (a
  function of the module's own files) its function ran by a direct call;
- elsewhere: the body ran, but only with other modules' records (a library
  body whose copy in this module no test runs; a direct call inside the
  module with this module's record also counts here, since the counters
  cannot tell records apart);
- never: neither the body nor the entry ran in any test.

With `--lines` it reports the overlay code's line coverage instead: per
module folder (the stage library's files as one row, `stage_common`), the
lines inside routines, those a test ran, and the lines left unrun inside
routines that did run (and how many such routines); then the totals.
`--rows MODULE:ADDRESS,...` says for each row whether a test called it at
its own address (the harness's record); `--main NAME,...` whether each main
executable function ran at all in the overlay tests (and, with
`--main-tests`, also in the main executable's own tests, which the build
then builds and runs as well). `--main-lines` reports the line coverage of
the main executable's and the boot executable's game code (`src/kapu_vex.exe/`
per folder, `src/boot/`) in the same form as `--lines`; with `--main-tests`
the main executable's and the boot executable's own tests count too.

    tools/overlay_coverage.py [--build build/coverage] [--jobs N]
                              [--modules REGEX] [--no-build] [--list]
                              [--lines] [--rows LIST] [--main LIST]
                              [--main-tests] [--main-lines]

`--list` prints every routine that is not run, per module folder (with
`--lines`: every routine with lines left unrun, and those lines); without
it, one line per module and the totals. `--no-build` reads the counters of
the last run again.
"""

import argparse
import glob
import gzip
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from collections import defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def sh(cmd, **kw):
    print("overlay_coverage:", " ".join(cmd), file=sys.stderr)
    return subprocess.run(cmd, check=True, **kw)


def overlay_modules():
    text = open(os.path.join(ROOT, "src", "overlay_modules.inc")).read()
    return re.findall(r"^PORT_OVERLAY\((\w+)\)", text, re.M)


def test_targets(build, modules, main_tests=False):
    out = subprocess.run(["ninja", "-C", build, "-t", "targets", "all"],
                         check=True, capture_output=True, text=True).stdout
    names = set(re.findall(r"^(tests/test_\w+):", out, re.M))
    wanted = {"tests/test_stage_common", "tests/test_overlay_modules"}
    wanted |= {"tests/test_" + m for m in modules}
    if main_tests:
        wanted |= {n for n in names if n.startswith("tests/test_kapu_vex_exe")}
        wanted.add("tests/test_boot")
    return sorted(n for n in names if n in wanted)


def build_and_run(build, jobs, modules, main_tests=False):
    sh(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Debug",
        "-DPORT_SANITIZE=OFF", "-DPORT_BUILD_BENCH=OFF",
        "-DCMAKE_C_FLAGS=--coverage", "-DCMAKE_CXX_FLAGS=--coverage",
        "-DCMAKE_EXE_LINKER_FLAGS=--coverage"], stdout=subprocess.DEVNULL)
    targets = test_targets(build, modules, main_tests)
    sh(["cmake", "--build", build, "-j", str(jobs), "--target", "function_map", *targets])
    for f in glob.glob(os.path.join(build, "**", "*.gcda"), recursive=True):
        os.remove(f)
    log = os.path.join(build, "row_log")
    shutil.rmtree(log, ignore_errors=True)
    os.makedirs(log)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", PORT_ROW_LOG=log)
    names = "|".join(os.path.basename(t)[len("test_"):] for t in targets)
    # A failing test still leaves its counters; the report says what ran.
    subprocess.run(["ctest", "--test-dir", build, "-j", str(jobs), "-R", f"^({names})$"],
                   env=env)


def function_map(build, module):
    args = [module] if module else []
    out = subprocess.run([os.path.join(build, "tools", "function_map"), *args],
                         capture_output=True, text=True).stdout
    rows = []
    for line in out.splitlines():
        m = re.match(r"0x([0-9A-F]{8})\s+(\S+)\s+(\S+)", line)
        if m:
            rows.append((int(m.group(1), 16), m.group(2), m.group(3)))
    return rows


ROW = re.compile(r"PORT_(LIB_FN|FN|HOOK_BODY)\(\s*(0x[0-9A-Fa-f]+)\s*,\s*([\w:]+)\s*(?:,\s*([\w:]+))?")


def rows_of_file(path, cache={}):
    """Maps each address written in a file's rows to (body, record); the body
    keeps the namespace it is written with."""
    if path not in cache:
        found = {}
        try:
            text = open(os.path.join(ROOT, path)).read()
        except OSError:
            text = ""
        for m in ROW.finditer(text):
            record = (m.group(4) or "").split("::")[-1]
            found[int(m.group(2), 16)] = (m.group(3), record)
        cache[path] = found
    return cache[path]


def gcov_json(gcda_files):
    """Yields gcov's JSON record of each counter file."""
    with tempfile.TemporaryDirectory() as scratch:
        for i in range(0, len(gcda_files), 200):
            batch = gcda_files[i:i + 200]
            subprocess.run(["gcov", "-j", "-p", *batch], cwd=scratch, check=True,
                           capture_output=True)
            for gz in glob.glob(os.path.join(scratch, "*.gcov.json.gz")):
                data = json.load(gzip.open(gz, "rt"))
                os.remove(gz)
                yield data


def gcov_functions(gcda_files, records=None):
    """Yields (gcda path, demangled name, count) for every function counted."""
    for data in records if records is not None else gcov_json(gcda_files):
        source = data.get("data_file", "")
        for f in data.get("files", []):
            for fn in f.get("functions", []):
                yield (source, fn.get("demangled_name", fn["name"]), fn["execution_count"])


def source_of(data, path):
    """A counted file's path relative to the root, or None outside it."""
    if not os.path.isabs(path):
        path = os.path.join(data.get("current_working_directory", ""), path)
    rel = os.path.relpath(os.path.normpath(path), ROOT)
    return None if rel.startswith("..") else rel


def module_of_source(rel):
    """The overlay module folder (or `stage_common`) a source file belongs to;
    None for other files and for the import stubs (`imports.inc`), which are
    no game routines."""
    m = re.match(r"src/(q5_\w+?|stage_common)/", rel)
    if not m or os.path.basename(rel) == "imports.inc":
        return None
    # A module's second folder (q5_st00/q5_st00_1216C/) is the module's.
    return m.group(1)


def main_folder_of_source(rel):
    """The folder of the main executable's game code (`kapu_vex.exe` or one of
    its sub-folders, `kapu_vex.exe/main`) or `boot` a source file belongs to;
    None for other files and for the import stubs."""
    m = re.match(r"src/(kapu_vex\.exe(?:/\w+)?|boot)/", rel)
    if not m or os.path.basename(rel) == "imports.inc":
        return None
    folder = m.group(1)
    # A file directly in the module's folder (module.cpp, imports.cpp).
    return folder if os.path.dirname(rel) == "src/" + folder else folder.split("/")[0]


def line_coverage(records, folder_of=None):
    """Per source file of the overlay code (or of the files `folder_of`
    places): {line: count} of the lines inside routines, and {routine: (ran,
    [its lines])}."""
    folder_of = folder_of or module_of_source
    lines = defaultdict(lambda: defaultdict(int))
    routines = defaultdict(dict)
    for data in records:
        for f in data.get("files", []):
            rel = source_of(data, f.get("file", ""))
            if not rel or not folder_of(rel):
                continue
            ran = {fn["name"]: fn["execution_count"] for fn in f.get("functions", [])}
            names = {fn["name"]: fn.get("demangled_name", fn["name"])
                     for fn in f.get("functions", [])}
            for ln in f.get("lines", []):
                fn = ln.get("function_name")
                if not fn:
                    continue
                lines[rel][ln["line_number"]] += ln["count"]
                key = names.get(fn, fn)
                got = routines[rel].setdefault(key, [0, set()])
                got[0] += ran.get(fn, 0)
                got[1].add(ln["line_number"])
    return lines, routines


def report_lines(records, modules, show, folder_of=None, wanted=None):
    folder_of = folder_of or module_of_source
    lines, routines = line_coverage(records, folder_of)
    per = defaultdict(lambda: [0, 0, 0, 0])  # lines, run, unrun in run routines, such routines
    listing = defaultdict(list)
    for rel, counts in lines.items():
        module = folder_of(rel)
        row = per[module]
        row[0] += len(counts)
        row[1] += sum(1 for c in counts.values() if c > 0)
        for name, (ran, own) in sorted(routines[rel].items()):
            unrun = sorted(n for n in own if counts.get(n, 0) == 0)
            if not unrun:
                continue
            if ran > 0:
                row[2] += len(unrun)
                row[3] += 1
            listing[module].append((rel, name, ran, unrun))
    if wanted is None:
        wanted = [m for m in modules] + ["stage_common"]
    total = [0, 0, 0, 0]
    w = max([12] + [len(m) for m in wanted])
    print(f"{'module':{w}s} {'lines':>7s} {'run':>7s} {'%':>6s} {'unrun in run routines':>22s}")
    for module in wanted:
        row = per.get(module)
        if not row or not row[0]:
            continue
        for k in range(4):
            total[k] += row[k]
        print(f"{module:{w}s} {row[0]:7d} {row[1]:7d} {100.0 * row[1] / row[0]:6.1f} "
              f"{row[2]:12d} in {row[3]:5d}")
        if show:
            for rel, name, ran, unrun in listing[module]:
                print(f"    {'ran' if ran else 'never'} {rel} {base_name(name)}: "
                      f"{len(unrun)} lines {compress(unrun)}")
    n = total[0] or 1
    print(f"{'all':{w}s} {total[0]:7d} {total[1]:7d} {100.0 * total[1] / n:6.1f} "
          f"{total[2]:12d} in {total[3]:5d}")


def compress(numbers):
    """1 2 3 7 9 10 -> 1-3,7,9-10."""
    out, start, prev = [], None, None
    for n in numbers:
        if start is None:
            start = prev = n
        elif n == prev + 1:
            prev = n
        else:
            out.append(f"{start}-{prev}" if prev != start else f"{start}")
            start = prev = n
    if start is not None:
        out.append(f"{start}-{prev}" if prev != start else f"{start}")
    return ",".join(out)


def split_top(text):
    """Splits a template argument list at its top-level commas."""
    parts, depth, cur = [], 0, ""
    for ch in text:
        if ch in "<([":
            depth += 1
        elif ch in ">)]":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(cur)
            cur = ""
        else:
            cur += ch
    parts.append(cur)
    return parts


def base_name(qualified):
    """`ns::Name<8u>(args)` -> `Name`."""
    head = qualified.strip()
    depth, out = 0, ""
    for ch in head:
        if ch in "<(":
            if depth == 0 and out:
                break
            depth += 1
            continue
        if ch in ">)":
            depth -= 1
            continue
        if depth == 0:
            out += ch
    last = out.split("::")[-1].split()
    return last[-1] if last else ""


ALIAS = re.compile(r"constexpr\s+auto\s+(\w+)\s*=\s*&?\s*([A-Za-z_][\w:]*)")


def read_aliases():
    """The game code's aliases of one routine under another name
    (`constexpr auto Npc_pace_choose = stage_common::Npc_shuttle_choose;`),
    per file: {path relative to the root: {alias: (target, qualified)}}. An
    alias holds in its own file; those of headers hold wherever no file of
    its own says otherwise."""
    aliases = {}
    for path in glob.glob(os.path.join(ROOT, "src", "**", "*.[ch]*"), recursive=True):
        text = open(path, errors="replace").read()
        found = {}
        for m in ALIAS.finditer(text):
            target = m.group(2).split("::")[-1]
            # A name that only brings a namespace's routine into another
            # (`constexpr auto X = ns::X;`) is no alias.
            if target != m.group(1):
                found[m.group(1)] = (target, "::" in m.group(2))
        if found:
            aliases[os.path.relpath(path, ROOT)] = found
    return aliases


def resolve(written, path, aliases, headers, known):
    """The routine a row's body name stands for: the file's own aliases
    first (unless the name is written with its namespace), then the headers'
    aliases, until a name the counters know as a function."""
    local = aliases.get(path, {})
    in_file = "::" not in written
    name = written.split("::")[-1]
    for _ in range(16):
        if in_file and name in local:
            name, qualified = local[name]
            in_file = not qualified
            continue
        if name in known or name not in headers:
            return name
        name = headers[name][0]
        in_file = False
    return name


def entry_args(demangled):
    """`port::lib_fn_entry<&(... ns::Body<8u>(...)), ns::kCopy>(...)` ->
    (Body, kCopy); a `game_fn_entry<&fn>` gives (fn, "")."""
    i = demangled.index("fn_entry<") + len("fn_entry<")
    depth, j = 1, i
    while j < len(demangled) and depth:
        if demangled[j] == "<":
            depth += 1
        elif demangled[j] == ">":
            depth -= 1
        j += 1
    args = split_top(demangled[i:j - 1])
    body = args[0].strip().lstrip("&").strip()
    if body.startswith("(") and body.endswith(")"):
        body = body[1:-1]
    # "unsigned int ns::Body<8u>(module_instance*, ...)": the name before the
    # parameter list.
    depth, k = 0, len(body)
    for idx in range(len(body) - 1, -1, -1):
        ch = body[idx]
        if ch == ")":
            depth += 1
        elif ch == "(":
            depth -= 1
            if depth == 0:
                k = idx
                break
    body = base_name(body[:k].split(" ")[-1] if " " in body[:k] else body[:k])
    record = args[1].strip().split("::")[-1] if len(args) > 1 else ""
    return body, record


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "coverage"))
    ap.add_argument("--jobs", type=int, default=os.cpu_count())
    ap.add_argument("--modules", default=".*")
    ap.add_argument("--no-build", action="store_true")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--lines", action="store_true")
    ap.add_argument("--rows", default="")
    ap.add_argument("--main", default="")
    ap.add_argument("--main-tests", action="store_true")
    ap.add_argument("--main-lines", action="store_true")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    modules = [m for m in overlay_modules() if re.fullmatch(a.modules, m)]
    if not shutil.which("gcov"):
        sys.exit("overlay_coverage: gcov is not installed")
    if not a.no_build:
        build_and_run(build, a.jobs, modules, a.main_tests)

    objdir = os.path.join(build, "src", "CMakeFiles")
    if a.rows or a.main:
        report_named(build, objdir, a.rows, a.main)
        return
    if a.lines:
        gcda = glob.glob(os.path.join(objdir, "game_*.dir", "**", "*.gcda"), recursive=True)
        report_lines(list(gcov_json(gcda)), modules, a.list)
        return
    if a.main_lines:
        gcda = []
        for lib in ("game_kapu_vex", "game_boot"):
            gcda += glob.glob(os.path.join(objdir, lib + ".dir", "**", "*.gcda"), recursive=True)
        folders = sorted({main_folder_of_source(os.path.relpath(p, ROOT))
                          for p in glob.glob(os.path.join(ROOT, "src", "kapu_vex.exe", "**", "*.cpp"),
                                             recursive=True)
                          + glob.glob(os.path.join(ROOT, "src", "boot", "*.cpp"))} - {None})
        report_lines(list(gcov_json(gcda)), [], a.list, main_folder_of_source, folders)
        return
    # Counts per object folder (a module's library or the stage library).
    body_counts = defaultdict(int)          # unqualified name -> count, all objects
    module_counts = defaultdict(lambda: defaultdict(int))  # module -> name -> count
    entry_counts = defaultdict(lambda: defaultdict(int))   # row file stem -> entry -> count
    gcda = glob.glob(os.path.join(objdir, "game_*.dir", "**", "*.gcda"), recursive=True)
    aliases = read_aliases()
    headers = {}
    for path, found in aliases.items():
        if path.endswith(".h"):
            headers.update(found)
    for path, name, count in gcov_functions(gcda):
        lib = re.search(r"game_(\w+?)\.dir", path).group(1)
        rel = path.split(".dir/", 1)[1][:-len(".cpp.gcda")] if ".dir/" in path else path
        if "port::lib_fn_entry<" in name or "port::game_fn_entry<" in name:
            body, record = entry_args(name)
            entry_counts[rel][(body, record)] += count
            continue
        if "fn_call<" in name:
            continue
        short = base_name(name.split("(")[0] if "<" not in name.split("(")[0] else name)
        body_counts[short] += count
        module_counts[lib][short] += count

    # The rows the tests called by their address, module by module, as the
    # test harness wrote them (PORT_ROW_LOG). Without them (a build of
    # before), the entries' counters stand in; a routine several modules
    # register alike has one entry, so those cannot tell the modules apart.
    logged = set()
    for f in glob.glob(os.path.join(build, "row_log", "*.txt")):
        for line in open(f):
            module, address = line.split()
            logged.add((module, int(address, 16)))

    def entry_ran(module, address, rel, body, record):
        if logged:
            return (module, address) in logged
        return entry_counts.get(rel, {}).get((body, record), 0) > 0

    totals = defaultdict(int)
    report = []
    for module in modules:
        rows = function_map(build, module)
        kinds = defaultdict(list)
        for address, name, path in rows:
            rel = path[len("src/"):] if path.startswith("src/") else path
            rel = rel[:-len(".cpp")] if rel.endswith(".cpp") else rel
            written, record = rows_of_file(path).get(address, (name, ""))
            body = resolve(written, path, aliases, headers, body_counts)
            own = module_counts[module].get(body, 0)
            if entry_ran(module, address, rel, body, record) or (not record and own):
                kind = "run"
            elif body_counts.get(body, 0):
                kind = "elsewhere"
            else:
                kind = "never"
            kinds[kind].append((address, name, path))
        n = len(rows)
        run = len(kinds["run"])
        for k in ("run", "elsewhere", "never"):
            totals[k] += len(kinds[k])
        totals["all"] += n
        pct = 100.0 * run / n if n else 100.0
        report.append(f"{module:10s} {n:5d} routines  {run:5d} run ({pct:5.1f}%)  "
                      f"{len(kinds['elsewhere']):5d} only elsewhere  {len(kinds['never']):5d} never")
        if a.list:
            for k in ("never", "elsewhere"):
                for address, name, path in kinds[k]:
                    report.append(f"    {k:9s} 0x{address:08X} {name} {path}")
    print("\n".join(report))
    n = totals["all"] or 1
    print(f"all        {totals['all']:5d} routines  {totals['run']:5d} run "
          f"({100.0 * totals['run'] / n:5.1f}%)  {totals['elsewhere']:5d} only elsewhere  "
          f"{totals['never']:5d} never")


def logged_rows(build):
    logged = set()
    for f in glob.glob(os.path.join(build, "row_log", "*.txt")):
        for line in open(f):
            module, address = line.split()
            logged.add((module, int(address, 16)))
    return logged


def report_named(build, objdir, rows, mains):
    """The named rows (MODULE:ADDRESS): called at their own address or not;
    the named main functions: run or not."""
    logged = logged_rows(build)
    for item in filter(None, rows.split(",")):
        module, address = item.split(":")
        at = int(address, 16)
        names = [n for a, n, _ in function_map(build, module) if a == at]
        state = "called at its address" if (module, at) in logged else "never called at its address"
        print(f"{module} 0x{at:08X} {names[0] if names else '?'}: {state}")
    if mains:
        gcda = glob.glob(os.path.join(objdir, "game_kapu_vex.dir", "**", "*.gcda"),
                         recursive=True)
        counts = defaultdict(int)
        for _, name, count in gcov_functions(gcda):
            counts[base_name(name.split("(")[0] if "<" not in name.split("(")[0] else name)] += count
        rows_of = {n: a for a, n, _ in function_map(build, "")}
        for name in filter(None, mains.split(",")):
            address = rows_of.get(name)
            where = f"0x{address:08X}" if address else "(no row)"
            print(f"{name} {where}: {'run' if counts.get(name, 0) else 'never run'}")


if __name__ == "__main__":
    main()
