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

    tools/overlay_coverage.py [--build build/coverage] [--jobs N]
                              [--modules REGEX] [--no-build] [--list]

`--list` prints every routine that is not run, per module folder; without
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


def test_targets(build, modules):
    out = subprocess.run(["ninja", "-C", build, "-t", "targets", "all"],
                         check=True, capture_output=True, text=True).stdout
    names = set(re.findall(r"^(tests/test_\w+):", out, re.M))
    wanted = {"tests/test_stage_common", "tests/test_overlay_modules"}
    wanted |= {"tests/test_" + m for m in modules}
    return sorted(n for n in names if n in wanted)


def build_and_run(build, jobs, modules):
    sh(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Debug",
        "-DPORT_SANITIZE=OFF", "-DPORT_BUILD_BENCH=OFF",
        "-DCMAKE_C_FLAGS=--coverage", "-DCMAKE_CXX_FLAGS=--coverage",
        "-DCMAKE_EXE_LINKER_FLAGS=--coverage"], stdout=subprocess.DEVNULL)
    targets = test_targets(build, modules)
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
    out = subprocess.run([os.path.join(build, "tools", "function_map"), module],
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


def gcov_functions(gcda_files):
    """Yields (gcda path, demangled name, count) for every function counted."""
    with tempfile.TemporaryDirectory() as scratch:
        for i in range(0, len(gcda_files), 200):
            batch = gcda_files[i:i + 200]
            subprocess.run(["gcov", "-j", "-p", *batch], cwd=scratch, check=True,
                           capture_output=True)
            for gz in glob.glob(os.path.join(scratch, "*.gcov.json.gz")):
                data = json.load(gzip.open(gz, "rt"))
                os.remove(gz)
                source = data.get("data_file", "")
                for f in data.get("files", []):
                    for fn in f.get("functions", []):
                        yield (source, fn.get("demangled_name", fn["name"]),
                               fn["execution_count"])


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
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    modules = [m for m in overlay_modules() if re.fullmatch(a.modules, m)]
    if not shutil.which("gcov"):
        sys.exit("overlay_coverage: gcov is not installed")
    if not a.no_build:
        build_and_run(build, a.jobs, modules)

    objdir = os.path.join(build, "src", "CMakeFiles")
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


if __name__ == "__main__":
    main()
