#!/usr/bin/env python3
"""Checks that no game routine has its body written in two module folders.

A routine that several modules carry is written once, as a body of the
stage library (src/stage_common/), and each module puts it at its own
address with a row. This tool reads the function definitions of the game
code (a name in the game's manner, `Capitalised_words` or `func_XXXXXXXX`,
whose first parameter is the module instance, followed by its body) in each
module folder (src/q5_*/, src/kapu_vex.exe/, src/boot/) and in the stage
library, and lists every name that two module folders define, or that the
stage library and an overlay's folder (src/q5_*/) both define, with each
file. The main executable's own routines and the library's bodies are kept
apart by design (a library body never runs the main module's code
directly), so a name they share is not counted.

Names that every stage gives to a routine of its own (different code under
the one name, such as each stage's room start-up) are listed in
PER_STAGE_NAMES with the reason, and are not counted.

Exit status 1 when any name is written twice, 0 otherwise.

    tools/single_bodies.py [src folder]   (default: src/ next to tools/)
    tools/single_bodies.py --self-test    (the check on small fixture trees)
"""

import os
import re
import sys
import tempfile
from collections import defaultdict

# Each stage names its own room start-up so; the code differs by stage.
PER_STAGE_NAMES = {
    "Stage_room_init": "each stage's own room start-up, on the stage's own rooms",
    "Room_exit_watch": "each stage's own watch for its exit (stage 0E a flag, stage 13 its triggers)",
    "Burst_sprites_spawn": "each stage's ring spawner: the library's burst body on the stage's own tables",
}

DEFINITION = re.compile(
    r"^[ \t]*(?:static\s+|inline\s+)*(?:uint32_t|int32_t|void|bool)\s+"
    r"(?P<name>[A-Z]\w*|func_[0-9A-Fa-f]{8})\s*\(\s*(?:port::)?module_instance\s*\*"
    r"[^;{}]*\)\s*\{",
    re.M)
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)


def folders(src):
    """The module folders and the stage library, each with its files."""
    out = {}
    for top in sorted(os.listdir(src)):
        path = os.path.join(src, top)
        if not os.path.isdir(path):
            continue
        if top.startswith("q5_") or top in ("kapu_vex.exe", "boot", "stage_common"):
            files = []
            for dirpath, _, names in os.walk(path):
                files += [os.path.join(dirpath, n) for n in sorted(names)
                          if n.endswith((".cpp", ".h", ".inc"))]
            out[top] = sorted(files)
    return out


def definitions(src):
    """name -> {folder: [files]} of every routine body."""
    found = defaultdict(lambda: defaultdict(list))
    for folder, files in folders(src).items():
        for path in files:
            with open(path, encoding="utf-8") as f:
                text = COMMENT.sub("", f.read())
            for m in DEFINITION.finditer(text):
                found[m.group("name")][folder].append(os.path.relpath(path, src))
    return found


LIBRARY = "stage_common"
MAIN_FOLDERS = ("kapu_vex.exe", "boot")


def counted(where):
    """The folders of one name that count against each other."""
    folders_ = set(where)
    if LIBRARY in folders_ and not any(f.startswith("q5_") for f in folders_):
        folders_.discard(LIBRARY)
    return folders_


def doubles(src):
    """(name, {folder: [files]}) of every name written twice."""
    out = []
    for name, where in sorted(definitions(src).items()):
        if name in PER_STAGE_NAMES or len(counted(where)) < 2:
            continue
        out.append((name, {f: where[f] for f in sorted(counted(where))}))
    return out


def report(src):
    found = doubles(src)
    for name, where in found:
        print(f"{name}: written in {len(where)} folders")
        for folder in sorted(where):
            for path in where[folder]:
                print(f"  {path}")
    if found:
        print(f"{len(found)} routine(s) written twice: write each once in stage_common/ "
              "and give every module a row of it")
    return 1 if found else 0


# The self-test: a tree with one library body and a row of it in two
# modules passes, as do a per-stage name and a name the main executable and
# the library each give a routine of their own; each reintroduced copy
# fails, naming its files.
FIXTURE = {
    "stage_common/ripples.cpp":
        "namespace stage_common {\n"
        "// One ripple.\n"
        "uint32_t Ripple_add(module_instance* m, uint32_t work) {\n  return 0;\n}\n}\n",
    "stage_common/pickup.cpp":
        "uint32_t Pickup_main(module_instance* m, const pickup_tables& c, uint32_t work) {\n"
        "  return 0;\n}\n",
    "q5_st0b/ripple_copies.cpp":
        "using namespace stage_common;\n"
        "PORT_GAME_FILE(ripple_copies,\n    PORT_FN(0x8011602C, Ripple_add))\n",
    "q5_st0d/ripple_copies.cpp":
        "using namespace stage_common;\n"
        "PORT_GAME_FILE(ripple_copies,\n    PORT_FN(0x8010BB48, Ripple_add))\n",
    "q5_st06/room_init.cpp":
        "uint32_t Stage_room_init(module_instance* m) {\n  return 0;\n}\n",
    "q5_st08/rooms.cpp":
        "static uint32_t helper(module_instance* m) {\n  return 0;\n}\n"
        "uint32_t Stage_room_init(module_instance* m) {\n  return helper(m);\n}\n",
    "kapu_vex.exe/code_8002E7A8/pickups.cpp":
        "// uint32_t Ripple_add(module_instance* m, uint32_t work) { (a comment)\n"
        "uint32_t Sce_flag_on(module_instance* m, uint32_t n);\n"
        "uint32_t Pickup_main(module_instance* m, uint32_t work) {\n  return 0;\n}\n",
}
RIPPLE_COPY = ("namespace q5_st0d {\n"
               "uint32_t Ripple_add(module_instance* m, uint32_t work, uint32_t b,\n"
               "                    uint32_t c) {\n  return 0;\n}\n}\n")
HOP_COPY = "uint32_t Pickup_hop(module_instance* m, uint32_t work) {\n  return 1;\n}\n"
CASES = [
    ("the clean tree", {}, []),
    ("a library body written again in an overlay's folder",
     {"q5_st0d/objects.cpp": RIPPLE_COPY},
     [("Ripple_add", {"q5_st0d": ["q5_st0d/objects.cpp"],
                      "stage_common": ["stage_common/ripples.cpp"]})]),
    ("one routine written in two overlays' folders",
     {"q5_st0b/hop.cpp": HOP_COPY, "q5_st0d/hop.cpp": HOP_COPY},
     [("Pickup_hop", {"q5_st0b": ["q5_st0b/hop.cpp"], "q5_st0d": ["q5_st0d/hop.cpp"]})]),
    ("one routine written in the main executable and the boot program",
     {"boot/hop.cpp": HOP_COPY, "kapu_vex.exe/main/hop.cpp": HOP_COPY},
     [("Pickup_hop", {"boot": ["boot/hop.cpp"], "kapu_vex.exe": ["kapu_vex.exe/main/hop.cpp"]})]),
]


def write_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def self_test():
    failures = []
    for what, extra, want in CASES:
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, FIXTURE)
            write_tree(root, extra)
            got = [(n, {k: list(v) for k, v in w.items()}) for n, w in doubles(root)]
            if got != want:
                failures.append(f"{what}: reports {got}, not {want}")
    for f in failures:
        print(f"single_bodies self-test: {f}")
    if not failures:
        print("single_bodies self-test: passed")
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    src = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    return report(os.path.normpath(src))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
