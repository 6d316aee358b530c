#!/usr/bin/env python3
"""Checks that every stage's code is at home.

A stage's own code lives in its own folder (src/q5_stNN/); the stage
library (src/stage_common/) holds only what two or more overlay modules
use. Read from the include graph of src/:

- a module uses a file when a file of its folder includes it, directly or
  through other headers of the library; a .cpp of the library is used where
  the header of its own name is, or (a family's further source without a
  header of its own) where all the library headers it includes are;
- a file named after a stage (`stNN_...`) outside src/q5_stNN/ must be used
  by another module than stage NN's;
- every file of the stage library must be used by two overlay modules or
  more (a file only one uses belongs in that module's folder).

The other half of the rule, that no routine is written in two module
folders, is tools/single_bodies.py's; this tool runs it too.

The tests keep the same homes: a stage's test folder (tests/q5_stNN/) or a
weapon's (tests/q5_shlNN/) includes nothing from another module's test
folder; a kit that several stages' tests share lives in tests/stage_common/
(or tests/support/). Each such include is printed with its file, line and
the included path.

Exit status 1 while a file is out of place or a test folder includes from
another's, 0 otherwise.

    tools/check_homes.py [src folder [tests folder]]
        (default: src/ next to tools/, and tests/ next to the src folder)
    tools/check_homes.py --self-test    (the check on small fixture trees)
"""

import os
import re
import sys
import tempfile
from collections import defaultdict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import single_bodies  # noqa: E402

LIBRARY = "stage_common"
INCLUDE = re.compile(r'^\s*#include "src/([^"]+)"', re.M)
STAGE_FILE = re.compile(r"^(st[0-9a-f]{2})_")
MODULE = re.compile(r"^(q5_[a-z0-9]+)/")
# A module's test folder: a stage's or a weapon's.
TEST_FOLDER = re.compile(r"^(q5_(?:st|shl)[0-9a-f]{2})/")
TEST_INCLUDE = re.compile(r'^\s*#include\s*"tests/(q5_(?:st|shl)[0-9a-f]{2})/([^"]+)"')


def sources(src):
    """Every game source below src/, relative to it, with its includes."""
    out = {}
    for dirpath, _, names in os.walk(src):
        for n in names:
            if n.endswith((".cpp", ".h", ".inc")):
                path = os.path.join(dirpath, n)
                with open(path, encoding="utf-8") as f:
                    out[os.path.relpath(path, src)] = set(INCLUDE.findall(f.read()))
    return out


def users(src):
    """file of the library -> the overlay modules that use it."""
    incs = sources(src)
    used = defaultdict(set)
    for f in incs:
        m = MODULE.match(f)
        if m:
            used[f].add(m.group(1))

    def own_header(f):
        h = f[:-4] + ".h"
        return h if h in incs else None

    changed = True
    while changed:
        changed = False
        # A header is used wherever a file that includes it is.
        for f, heads in incs.items():
            for h in heads:
                if h.startswith(LIBRARY + "/") and h in incs and not used[f] <= used[h]:
                    used[h] |= used[f]
                    changed = True
        # A library source is used where its header is (or all its headers are).
        for f, heads in incs.items():
            if not (f.startswith(LIBRARY + "/") and f.endswith(".cpp")):
                continue
            h = own_header(f)
            if h:
                where = set(used[h])
            else:
                lib = [x for x in heads if x.startswith(LIBRARY + "/") and x in incs]
                where = set.intersection(*(used[x] for x in lib)) if lib else set()
            if not where <= used[f]:
                used[f] |= where
                changed = True
    return {f: used[f] for f in incs if not MODULE.match(f)}


def misplaced(src):
    """(file, reason) for every file out of place."""
    out = []
    for f, where in sorted(users(src).items()):
        stage = STAGE_FILE.match(os.path.basename(f))
        if stage and not (where - {"q5_" + stage.group(1)}):
            out.append((f, f"named after stage {stage.group(1)[2:].upper()} and used by no other "
                           f"module: move it to q5_{stage.group(1)}/"))
        elif f.startswith(LIBRARY + "/") and len(where) < 2:
            if where:
                out.append((f, f"used only by {min(where)}: move it to {min(where)}/"))
            else:
                out.append((f, "used by no module"))
    return out


def foreign_includes(tests):
    """(file, line, included path) for every include of one module's test
    folder from another's, file relative to the tests folder."""
    out = []
    if not os.path.isdir(tests):
        return out
    for dirpath, dirs, names in os.walk(tests):
        dirs.sort()
        for n in sorted(names):
            if not n.endswith((".cpp", ".h", ".inc")):
                continue
            path = os.path.join(dirpath, n)
            rel = os.path.relpath(path, tests).replace(os.sep, "/")
            home = TEST_FOLDER.match(rel)
            if not home:
                continue
            with open(path, encoding="utf-8") as f:
                for number, text in enumerate(f, 1):
                    m = TEST_INCLUDE.match(text)
                    if m and m.group(1) != home.group(1):
                        out.append((rel, number, f"tests/{m.group(1)}/{m.group(2)}"))
    return out


def report(src, tests):
    found = misplaced(src)
    for f, why in found:
        print(f"{f}: {why}")
    if found:
        print(f"{len(found)} file(s) out of place: a stage's own code lives in its folder, "
              "the stage library holds what two modules or more use")
    foreign = foreign_includes(tests)
    for f, line, inc in foreign:
        print(f"tests/{f}:{line}: includes {inc} from another module's test folder")
    if foreign:
        print(f"{len(foreign)} include(s) across test folders: a kit several stages' tests share "
              "lives in tests/stage_common/")
    return max(1 if found or foreign else 0, single_bodies.report(src))


# The self-test: a library family two stages use (its header, its source and
# a further source of the family) and a stage's own file in its folder pass;
# a stage's file in the library, a library file one stage uses and a file no
# module uses each fail, naming the file.
FIXTURE = {
    "stage_common/prelude.h": "#pragma once\n",
    "stage_common/ripples.h": '#pragma once\n#include "src/stage_common/prelude.h"\n',
    "stage_common/ripples.cpp": '#include "src/stage_common/ripples.h"\n',
    "stage_common/ripples_fall.cpp":
        '#include "src/stage_common/prelude.h"\n#include "src/stage_common/ripples.h"\n',
    "q5_st0b/ripple_copies.cpp": '#include "src/stage_common/ripples.h"\n',
    "q5_st0d/ripple_copies.cpp": '#include "src/stage_common/ripples.h"\n',
    "q5_st05/st05_carrier.h": "#pragma once\n",
    "q5_st05/st05_carrier.cpp": '#include "src/q5_st05/st05_carrier.h"\n',
}
CASES = [
    ("the clean tree", {}, []),
    ("a stage's own file in the library",
     {"stage_common/st05_gunner.h": "#pragma once\n",
      "stage_common/st05_gunner.cpp": '#include "src/stage_common/st05_gunner.h"\n',
      "q5_st05/gunner_copies.cpp": '#include "src/stage_common/st05_gunner.h"\n'},
     ["stage_common/st05_gunner.cpp", "stage_common/st05_gunner.h"]),
    ("a stage's file other stages use stays",
     {"stage_common/st05_hinge.h": "#pragma once\n",
      "q5_st05/hinge_copies.cpp": '#include "src/stage_common/st05_hinge.h"\n',
      "q5_st08/hinge_copies.cpp": '#include "src/stage_common/st05_hinge.h"\n'},
     []),
    ("a library family only one stage uses",
     {"stage_common/burrower.h": "#pragma once\n",
      "stage_common/burrower.cpp": '#include "src/stage_common/burrower.h"\n',
      "q5_st09/burrower_copies.cpp": '#include "src/stage_common/burrower.h"\n'},
     ["stage_common/burrower.cpp", "stage_common/burrower.h"]),
    ("a further source of a family one stage uses",
     {"stage_common/ripples_wake.cpp":
          '#include "src/stage_common/prelude.h"\n#include "src/stage_common/wake.h"\n',
      "stage_common/wake.h": "#pragma once\n",
      "q5_st0b/wake_copies.cpp": '#include "src/stage_common/wake.h"\n'},
     ["stage_common/ripples_wake.cpp", "stage_common/wake.h"]),
    ("a library file no module uses",
     {"stage_common/orphan.h": "#pragma once\n"},
     ["stage_common/orphan.h"]),
]


# The tests' self-test: stage and weapon tests that include their own
# folder's fixture, a family's kit from tests/stage_common/ and the test kit
# pass; a stage's test that includes another stage's kit, a stage's header
# that does, and a weapon's test that includes another weapon's fixture each
# fail, naming the file, the line and the included path.
TEST_FIXTURE = {
    "support/stage_library_test.h": "#pragma once\n",
    "stage_common/town_walk.h": '#pragma once\n#include "tests/support/stage_library_test.h"\n',
    "stage_common/town_walk_test.cpp": '#include "tests/stage_common/town_walk.h"\n',
    "q5_st12/st12_fixture.h": '#pragma once\n#include "tests/support/stage_library_test.h"\n',
    "q5_st12/st12_walk_test.cpp":
        '#include "tests/q5_st12/st12_fixture.h"\n#include "tests/stage_common/town_walk.h"\n',
    "q5_st1b/st1b_walk_test.cpp": '#include "tests/stage_common/town_walk.h"\n',
    "q5_shl05/grenade_fixture.h": "#pragma once\n",
    "q5_shl05/grenade_test.cpp": '#include "tests/q5_shl05/grenade_fixture.h"\n',
}
TEST_CASES = [
    ("the clean tests", {}, []),
    ("a stage's test includes another stage's kit",
     {"q5_st12/town_talk.h": "#pragma once\n",
      "q5_st1b/st1b_talk_test.cpp":
          '// Stage 1B\'s talk.\n#include "tests/stage_common/town_walk.h"\n'
          '#include "tests/q5_st12/town_talk.h"\n'},
     [("q5_st1b/st1b_talk_test.cpp", 3, "tests/q5_st12/town_talk.h")]),
    ("a stage's header includes another stage's fixture",
     {"q5_st1b/st1b_fixture.h": '#pragma once\n#include "tests/q5_st12/st12_fixture.h"\n'},
     [("q5_st1b/st1b_fixture.h", 2, "tests/q5_st12/st12_fixture.h")]),
    ("a weapon's test includes another weapon's fixture",
     {"q5_shl0a/shl0a_test.cpp": '#include "tests/q5_shl05/grenade_fixture.h"\n'},
     [("q5_shl0a/shl0a_test.cpp", 1, "tests/q5_shl05/grenade_fixture.h")]),
    ("a stage's second folder of tests includes its own",
     {"q5_st12/rooms/st12_rooms_test.cpp": '#include "tests/q5_st12/st12_fixture.h"\n'},
     []),
]


def self_test():
    failed = 0
    runs = [(CASES, FIXTURE, lambda root: [f for f, _ in misplaced(root)]),
            (TEST_CASES, TEST_FIXTURE, foreign_includes)]
    for cases, fixture, check in runs:
        for title, extra, expected in cases:
            with tempfile.TemporaryDirectory() as root:
                single_bodies.write_tree(root, {**fixture, **extra})
                got = check(root)
                if got != expected:
                    print(f"self-test: {title}: expected {expected}, got {got}")
                    failed = 1
    print("check_homes self-test: " + ("failed" if failed else "passed"))
    return failed


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    src = argv[1] if len(argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "src")
    src = os.path.normpath(src)
    tests = argv[2] if len(argv) > 2 else os.path.join(os.path.dirname(os.path.abspath(src)),
                                                       "tests")
    return report(src, os.path.normpath(tests))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
