#!/usr/bin/env python3
"""Scale rehearsal: how long CI takes once the game code is N times today's.

In a scratch copy of the working tree it adds generated game code until the
module folders hold FACTOR times today's registered functions: steps of the
stage library (src/stage_common/rehearsal/) and, in every overlay module's
own folder (src/q5_shlNN/, src/q5_stNN/), files of registered functions at
unused addresses of its range, which call the stage library and call by
address, with tests of today's size and shape (tests/<module>/). Then it
runs the CI script (.ci/run) there without a compiler cache and prints the
time of each step and, from each configuration's ninja log, its compile and
link times.

Nothing is written outside the scratch folder. Run it on the cores CI has:

    taskset -c 0,1 tools/scale_rehearsal.py [--factor 4] [--keep]
"""
import argparse
import os
import random
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))

# The overlay windows: weapons from 0x800D8800, stages from 0x80100000, the
# menu overlay from 0x801D8000 (the stages' window ends at 0x801F0000).
WEAPON_LOAD, WEAPON_END = 0x800D8800, 0x800F0000
STAGE_LOAD, STAGE_END = 0x80100000, 0x801D8000
MENU_LOAD, MENU_END = 0x801D8000, 0x801F0000
REGION_BASE, REGION_BYTES = 0x80520000, 0x20000

REGISTERED = re.compile(r"\bPORT_(?:FN|LIB_FN|HOOK_BODY)\(")


def git_files(root):
    out = subprocess.run(["git", "-C", root, "ls-files", "-co", "--exclude-standard", "-z"],
                         check=True, capture_output=True).stdout
    return [f for f in out.decode().split("\0") if f]


def copy_tree(root, dest):
    for rel in git_files(root):
        src = os.path.join(root, rel)
        if not os.path.isfile(src):
            continue
        os.makedirs(os.path.dirname(os.path.join(dest, rel)), exist_ok=True)
        shutil.copy2(src, os.path.join(dest, rel))


def today(root):
    """Registered functions and game files of the module folders today, and
    the game test files."""
    functions = files = 0
    for top in ("src", "port/game"):
        for d, _, names in os.walk(os.path.join(root, top)):
            for n in names:
                if n.endswith(".cpp"):
                    with open(os.path.join(d, n), encoding="utf-8") as f:
                        found = len(REGISTERED.findall(f.read()))
                    functions += found
                    files += found > 0
    modules = [d for d in os.listdir(os.path.join(root, "src"))
               if os.path.isdir(os.path.join(root, "src", d))]
    tests = 0
    for m in modules:
        for d, _, names in os.walk(os.path.join(root, "tests", m)):
            tests += sum(n.endswith("_test.cpp") for n in names)
    return functions, files, tests, modules


def overlay_rows(root):
    with open(os.path.join(root, "port/core/binding/overlays.cpp"), encoding="utf-8") as f:
        text = f.read()
    table = text[text.index("kOverlayNames"):]
    table = table[:table.index("};")]
    return re.findall(r'"(q5_\w+)"', table)


def window_of(name):
    if name.startswith("q5_shl"):
        return WEAPON_LOAD, WEAPON_END
    if name == "q5_sup":
        return MENU_LOAD, MENU_END
    return STAGE_LOAD, STAGE_END


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


# ---- generated game code ---------------------------------------------------

FIELDS = [("int16_t", "PosX"), ("int16_t", "PosY"), ("int16_t", "PosZ"), ("int16_t", "Heading"),
          ("uint8_t", "State"), ("uint8_t", "SubState"), ("uint8_t", "Flags"), ("uint16_t", "Timer"),
          ("int32_t", "SpeedX"), ("int32_t", "SpeedZ"), ("uint32_t", "Data"), ("int16_t", "Life")]


def fields_block(rng):
    offsets = list(range(0, 96, 4))
    rng.shuffle(offsets)
    return "\n".join(f"constexpr field<{t}> kWork{n}{{{o}}};" for (t, n), o in zip(FIELDS, offsets))


def function_body(rng, name, prefix, stage_calls):
    """One game function of today's shape: a frame, a walk over works in a
    list, a state switch with record updates, console arithmetic, calls by
    address and a stage-library call."""
    f = lambda: rng.choice(FIELDS)[1]
    cases = []
    for k in range(rng.randint(8, 13)):
        a, b, c = f(), f(), f()
        kind = rng.randrange(5)
        if kind == 0:
            body = (f"w.set(kWork{a}, w.get(kWork{a}) + sar(w.get(kWork{b}), {rng.randint(1, 4)}));\n"
                    f"        w.set(kWork{c}, w.get(kWork{c}) & {rng.randint(1, 255):#x});")
        elif kind == 1:
            body = (f"if (div_s(w.get(kWork{a}) + 1, {rng.randint(2, 9)}) > {rng.randint(0, 64)})\n"
                    f"          w.set(kWorkState, {rng.randint(0, 5)});\n"
                    f"        else\n"
                    f"          w.set(kWork{b}, sext16(w.get(kWork{c}) * {rng.randint(2, 7)}));")
        elif kind == 2:
            body = (f"total += call_address(m, kRoutine{rng.randrange(3)}, work, i, w.get(kWork{a}));\n"
                    f"        store_u32(m, f.local({4 * rng.randrange(4)}), total);")
        elif kind == 3:
            body = (f"total += {rng.choice(stage_calls)}(m, work, uint32_t(w.get(kWork{a})));\n"
                    f"        w.set(kWorkTimer, w.get(kWorkTimer) + 1);")
        else:
            body = (f"if (load_u8(m, kFlagBytes + {rng.randrange(64)}) & {1 << rng.randrange(8):#x})\n"
                    f"          w.set(kWork{a}, shr(uint32_t(w.get(kWork{b})), {rng.randint(1, 8)}));\n"
                    f"        else\n"
                    f"          w.set(kWork{a}, call_address(m, kRoutine{3 + rng.randrange(3)}, work, {rng.randint(0, 9)}));")
        cases.append(f"      case {k}:\n        {body}\n        break;")
    cases = "\n".join(cases)
    return f"""// Steps the works of a list through their states ({name}): moves,
// timers and the state changes their fields call for.
uint32_t {name}(module_instance* m, uint32_t list, uint32_t count) {{
  fn_frame f(m, 16);
  uint32_t total = 0;
  for (uint32_t i = 0; i < count && i < kMaxWorks; ++i) {{
    uint32_t work = load_u32(m, list + i * 4);
    if (work == 0) continue;
    guest_rec w{{m, work}};
    switch (w.get(kWorkSubState)) {{
{cases}
      default:
        w.set(kWorkFlags, w.get(kWorkFlags) | kWorkDone);
        break;
    }}
  }}
  store_u32(m, kLastTotal, total);
  return total;
}}
"""


def game_file(rng, module, ns, stem, functions, stage_calls, header):
    parts = [function_body(rng, fn, module, stage_calls) for fn, _ in functions]
    rows = ",\n".join(f"    PORT_FN({addr:#010X}, {fn})" for fn, addr in functions)
    rows = rows.replace("0X", "0x")
    return f"""// Generated by tools/scale_rehearsal.py: works stepped through their states.
#include "{header}"

namespace {ns} {{
namespace {{

constexpr uint32_t kMaxWorks = 48;
constexpr uint32_t kWorkDone = 0x80;
constexpr uint32_t kFlagBytes = {0x800BE378 + rng.randrange(0, 0x100, 4):#x};  // also named by its owner
constexpr uint32_t kLastTotal = {0x800C0000 + rng.randrange(0, 0x1000, 4):#x};  // also named by its owner
constexpr uint32_t kRoutine0 = {0x801E0000 + rng.randrange(0, 0x10000, 4):#x};
constexpr uint32_t kRoutine1 = {0x801E0000 + rng.randrange(0, 0x10000, 4):#x};
constexpr uint32_t kRoutine2 = {0x801E0000 + rng.randrange(0, 0x10000, 4):#x};
constexpr uint32_t kRoutine3 = {0x801E0000 + rng.randrange(0, 0x10000, 4):#x};
constexpr uint32_t kRoutine4 = {0x801E0000 + rng.randrange(0, 0x10000, 4):#x};
constexpr uint32_t kRoutine5 = {0x801E0000 + rng.randrange(0, 0x10000, 4):#x};
{fields_block(rng)}

}}  // namespace

{chr(10).join(parts)}
}}  // namespace {ns}

using namespace {ns};

PORT_GAME_FILE({stem},
{rows})
"""


def prelude(ns, includes=""):
    return f"""// Generated by tools/scale_rehearsal.py.
#pragma once

#include "port/core/runtime/game.h"
{includes}
namespace {ns} {{
using port::call_address;
using port::div_s;
using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_u32;
using port::load_u8;
using port::sar;
using port::sext16;
using port::shr;
using port::store_u32;
}}  // namespace {ns}
"""


def overlay_files(src, name, functions_of_files, rng, stage_calls):
    """Generated files of registered functions in an overlay's own folder,
    and the header that declares them."""
    d = os.path.join(src, name)
    header = f"src/{name}/{name}_rehearsal.h"
    decls = "".join(f"uint32_t {fn}(module_instance* m, uint32_t list, uint32_t count);\n"
                    for stem, fns in functions_of_files for fn, _ in fns)
    write(os.path.join(src, "..", header), f"""// Generated by tools/scale_rehearsal.py.
#pragma once

#include "src/stage_common/rehearsal_steps.h"

namespace {name} {{

using namespace stage_steps;

{decls}
}}  // namespace {name}
""")
    for stem, fns in functions_of_files:
        write(os.path.join(d, f"{stem}.cpp"), game_file(rng, name, name, stem, fns, stage_calls, header))


def stage_library(src, count, rng):
    """Bodies the overlays call directly, added to the stage library."""
    names = [f"Stage_step_{i:03d}" for i in range(count)]
    write(os.path.join(src, "stage_common", "rehearsal_steps.h"), prelude("stage_steps") +
          "\nnamespace stage_steps {\n" +
          "".join(f"uint32_t {n}(module_instance* m, uint32_t work, uint32_t arg);\n" for n in names) +
          "}  // namespace stage_steps\n")
    per_file = 8
    for k in range(0, count, per_file):
        bodies = []
        for n in names[k:k + per_file]:
            a, b = rng.choice(FIELDS)[1], rng.choice(FIELDS)[1]
            bodies.append(f"""// Moves a work one step toward its goal ({n}).
uint32_t {n}(module_instance* m, uint32_t work, uint32_t arg) {{
  fn_frame f(m);
  guest_rec w{{m, work}};
  int32_t step = div_s(w.get(kWork{a}) - int32_t(arg), {rng.randint(2, 16)});
  w.set(kWork{a}, w.get(kWork{a}) - step);
  if (w.get(kWork{b}) > {rng.randint(0, 100)}) w.set(kWorkState, w.get(kWorkState) + 1);
  return uint32_t(step);
}}
""")
        write(os.path.join(src, "stage_common", "rehearsal", f"stage_steps_{k // per_file:03d}.cpp"),
              f"""// Generated by tools/scale_rehearsal.py: the stage library's steps.
#include "src/stage_common/rehearsal_steps.h"

namespace stage_steps {{
namespace {{
{fields_block(rng)}
}}  // namespace

{chr(10).join(bodies)}
}}  // namespace stage_steps
""")
    return names


def test_file(rng, name, stem, functions):
    """Tests of today's shape: a fixture over the game harness, a table of
    cases per function, records seeded at their addresses and read back."""
    fixture = "".join(w.capitalize() for w in stem.split("_")) + "Test"
    tests = []
    for n, (fn, _) in enumerate(functions):
        rows = ",\n".join(
            f"      {{\"case {k}\", {rng.randint(0, 5)}, {rng.randint(-300, 300)}, {rng.randint(0, 9)}}}"
            for k in range(rng.randint(3, 6)))
        tests.append(f"""TEST_F({fixture}, {fn}StepsEveryWorkOfItsList) {{
  const step_case cases[] = {{
{rows}
  }};
  for (const step_case& c : cases) {{
    SCOPED_TRACE(c.what);
    uint32_t work = seed_work(c.state, c.x);
    poke32(kList, work);
    poke32(kList + 4, 0);
    answer_import("{rng.choice(IMPORT_NAMES)}", [](const port_test::import_call& call) {{ return call.args[1]; }});
    for (const char* name : kImportNames)
      answer_import(name, [&c](const port_test::import_call&) {{ return c.answer; }});
    {name}::{fn}(ov(), kList, 2);
    EXPECT_LE(peek8(work + 4), 0xFFu);
    EXPECT_EQ(peek32(kList), work);
    EXPECT_EQ(peek32(kList + 4), 0u) << "an empty slot stays empty";
    EXPECT_EQ(peek32(kList + 8), 0u);
    EXPECT_NE(peek32(kWorks + 96), 0x12345678u);
    EXPECT_GE(peek_s16(kWorks + 8), -32768);
    EXPECT_TRUE(calls_of("{rng.choice(IMPORT_NAMES)}").size() < 100u);
  }}
}}
""")
        if n % 4 != 3:
            tests.append(f"""TEST_F({fixture}, {fn}LeavesTheWorksAroundItsListAlone) {{
  uint32_t work = seed_work({rng.randint(0, 5)}, {rng.randint(-300, 300)});
  put_words(kList, {{work, 0}});
  fill(kWorks + 96, 32, 0xA5);
  fill(kList + 8, 32, 0x5A);
  for (const char* name : kImportNames)
    answer_import(name, [](const port_test::import_call&) {{ return 0u; }});
  {name}::{fn}(ov(), kList, {rng.randint(1, 3)});
  EXPECT_EQ(bytes(kWorks + 96, 32), std::vector<uint8_t>(32, 0xA5));
  EXPECT_EQ(bytes(kList + 8, 32), std::vector<uint8_t>(32, 0x5A));
  EXPECT_EQ(words(kList, 2), (std::vector<uint32_t>{{work, 0}}));
  EXPECT_EQ(peek32(kList + 40), 0u) << "nothing past the list";
}}
""")
    imports = ", ".join(f'"{n}"' for n in IMPORT_NAMES)
    return f"""// Generated by tools/scale_rehearsal.py: each function over a small list of
// works, one table of cases per function.
#include <gtest/gtest.h>

#include "src/{name}/{name}_rehearsal.h"
#include "tests/support/game_harness.h"

namespace {stem}_test {{

constexpr uint32_t kList = 0x80120000;
constexpr uint32_t kWorks = 0x80121000;
const char* const kImportNames[] = {{{imports}}};

struct step_case {{
  const char* what;
  uint32_t state;
  int32_t x;
  uint32_t answer;
}};

// The overlay runs on its own instance and context over the main module's
// memory, as the overlay table binds it.
class {fixture} : public port_test::GameTest {{
 protected:
  {fixture}() : overlay_(*m()), overlay_ctx_(*ctx()) {{
    overlay_ctx_.caller_sp = &overlay_.globals[0];
    overlay_.ctx = &overlay_ctx_;
  }}
  module_instance* ov() {{ return &overlay_; }}
  uint32_t seed_work(uint32_t state, int32_t x) {{
    fill(kWorks, 96, 0);
    poke8(kWorks + 4, state);
    poke16(kWorks + 8, uint32_t(x));
    poke16(kWorks + 12, 7);
    return kWorks;
  }}

 private:
  module_instance overlay_;
  port_context overlay_ctx_;
}};

{chr(10).join(tests)}
}}  // namespace {stem}_test
"""


IMPORT_NAMES = [f"func_8005{i:04X}" for i in range(0, 160, 4)]


def overlay_modules(tree):
    """The overlay modules of the tree: (name, load address, end of its own
    folder's range, addresses registered already)."""
    found = []
    src = os.path.join(tree, "src")
    for name in sorted(os.listdir(src)):
        module = os.path.join(src, name, "module.cpp")
        if not name.startswith("q5_") or not os.path.exists(module):
            continue
        with open(module, encoding="utf-8") as f:
            text = f.read()
        load = int(re.search(r"kLoadAddress = (0x[0-9A-Fa-f]+)", text).group(1), 16)
        end = window_of(name)[1]
        for split in re.findall(rf'"{name}_([0-9A-F]+)"', text):
            end = min(end, load + int(split, 16))
        used = set()
        for d, _, names in os.walk(os.path.join(src, name)):
            for n in names:
                with open(os.path.join(d, n), encoding="utf-8") as f:
                    used.update(int(a, 16) for a in re.findall(
                        r"PORT_(?:FN|LIB_FN|HOOK_BODY)\(\s*(0x[0-9A-Fa-f]+)", f.read()))
        found.append((name, load, end, used))
    return found


def generate(tree, factor, seed):
    rng = random.Random(seed)
    functions, files, tests, _ = today(tree)
    per_file = max(1, round(functions / max(files, 1)))
    tests_per_file = tests / max(files, 1)
    wanted = round((factor - 1) * functions)
    overlays = overlay_modules(tree)
    if not overlays:
        sys.exit("scale_rehearsal: the tree has no overlay module folders (src/q5_*/module.cpp)")
    src = os.path.join(tree, "src")
    stage_calls = stage_library(src, max(8, wanted // 20), rng)
    per_module = [wanted // len(overlays) + (i < wanted % len(overlays)) for i in range(len(overlays))]
    added_files = added_tests = 0
    for (name, load, end, used), count in zip(overlays, per_module):
        free = [a for a in range(load + 0x100, end, 4) if a not in used]
        addresses = sorted(rng.sample(free, count))
        fns = [(f"func_{a:08X}", a) for a in addresses]
        groups = [fns[k:k + per_file] for k in range(0, len(fns), per_file)]
        stems = [(f"{name}_rehearsal_{k:03d}", g) for k, g in enumerate(groups)]
        overlay_files(src, name, stems, rng, stage_calls)
        added_files += len(stems)
        # Tests: as many test files per game file as today.
        for k, (stem, g) in enumerate(stems):
            if int((k + 1) * tests_per_file) > int(k * tests_per_file):
                write(os.path.join(tree, "tests", name, f"{stem}_test.cpp"), test_file(rng, name, stem, g))
                added_tests += 1
    return functions, wanted, added_files, added_tests, len(overlays)


# ---- the run ---------------------------------------------------------------

def ninja_times(build):
    """Compile and link steps of a configuration's build (count and seconds
    summed over steps) and its wall span, from its ninja log."""
    log = os.path.join(build, ".ninja_log")
    if not os.path.exists(log):
        return None
    last = {}
    with open(log, encoding="utf-8") as f:
        for line in f:
            if not line.startswith("#"):
                start, end, _, out, _ = line.rstrip("\n").split("\t")
                last[out] = (int(start), int(end))
    compiles = links = 0
    compile_s = link_s = 0.0
    for out, (s, e) in last.items():
        base = os.path.basename(out)
        if base.endswith((".o", ".gch", ".pch")):
            compiles += 1
            compile_s += (e - s) / 1000
        elif "." not in base:
            links += 1
            link_s += (e - s) / 1000
    span = (max(e for _, e in last.values()) - min(s for s, _ in last.values())) / 1000
    return compiles, compile_s, links, link_s, span


# The traced commands of the test script (sourced, so one level deeper) that
# begin a step.
STEP = re.compile(r"^\+{1,2} (\d+\.\d+) (.*)$")


def step_name(command):
    words = command.split()
    if command.startswith("cmake -S"):
        return "configure " + words[words.index("-B") + 1]
    if command.startswith("cmake --build"):
        return "build " + " ".join(words[2:words.index("-j")])
    if command.startswith("ctest"):
        return "ctest"
    if command.startswith("TSAN_OPTIONS="):
        return "ThreadSanitizer run"
    if "build/fuzz/fuzz/" in words[0]:
        return "fuzzing"
    if command.startswith(("python3 tools/", "bash scripts/")):
        return words[1]
    return None


def steps_of(trace, end):
    """(seconds, step) per step of the traced run, consecutive fuzz runs as one."""
    marks = []
    with open(trace, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = STEP.match(line)
            what = m and step_name(m.group(2))
            if what and (not marks or marks[-1][1] != what):
                marks.append((float(m.group(1)), what))
    marks.append((end, "end"))
    return [(t1 - t0, what) for (t0, what), (t1, _) in zip(marks, marks[1:])]


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--factor", type=float, default=4, help="game code as a multiple of today's (may be a fraction)")
    p.add_argument("--scratch", help="folder for the copy (default: a new temporary folder)")
    p.add_argument("--keep", action="store_true", help="keep the scratch folder")
    p.add_argument("--generate-only", action="store_true", help="generate, do not build")
    p.add_argument("--keep-going", action="store_true",
                   help="a failing test does not end the run, so every step is still timed")
    p.add_argument("--seed", type=int, default=44)
    a = p.parse_args()
    scratch = os.path.realpath(a.scratch or tempfile.mkdtemp(prefix="scale-rehearsal-"))
    tree = os.path.join(scratch, "tree")
    if os.path.exists(tree):
        sys.exit(f"scale_rehearsal: {tree} exists")
    copy_tree(ROOT, tree)
    functions, added, files, tests, modules = generate(tree, a.factor, a.seed)
    print(f"rehearsal: {functions} registered functions today; added {added} in {files} files of "
          f"{modules} overlay modules and the stage library, with {tests} test files ({tree})",
          flush=True)
    if a.generate_only:
        return 0
    if a.keep_going:
        script = os.path.join(tree, "scripts/test.sh")
        with open(script, encoding="utf-8") as f:
            text = f.read()
        text = re.sub(r"^(ctest .*)$", r'\1 || echo "rehearsal: some tests failed"', text, flags=re.M)
        with open(script, "w", encoding="utf-8") as f:
            f.write(text)
    # .ci/run is the test script; it runs here traced, each command stamped.
    env = dict(os.environ, CCACHE_DISABLE="1")
    log = os.path.join(scratch, "ci.log")
    start = time.time()
    with open(log, "w", encoding="utf-8") as out:
        rc = subprocess.call(["bash", "-c", 'PS4=\'+ $(date +%s.%N) \'; set -x; . "$0"',
                              "scripts/test.sh"], cwd=tree, env=env, stdout=out,
                             stderr=subprocess.STDOUT)
    end = time.time()
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    print(f"rehearsal: .ci/run {'passed' if rc == 0 else 'FAILED'} in {(end - start) / 60:.1f} min, "
          f"{(used.ru_utime + used.ru_stime) / 60:.1f} min of processor time (log {log})")
    for seconds, what in steps_of(log, end):
        print(f"  {seconds:7.0f} s  {what}")
    print("  configuration  compiles  compile s  links  link s  build wall s")
    for config in ("test", "tsan", "fuzz", "release"):
        t = ninja_times(os.path.join(tree, "build", config))
        if t:
            print(f"  {config:13s}  {t[0]:8d}  {t[1]:9.0f}  {t[2]:5d}  {t[3]:6.0f}  {t[4]:12.0f}")
    if not a.keep and not a.scratch:
        shutil.rmtree(scratch, ignore_errors=True)
    return rc


if __name__ == "__main__":
    sys.exit(main())
