#!/usr/bin/env python3
"""Checks the include graph of the host and the game code.

Rooms of port/, from the bottom up; a file may include its own room and the
rooms below it, never a room above. Game code under src/ may include from
port/ only the game-facing header (a module's description file, module.cpp,
and the overlays' shared description, src/overlay_module.h and .inc, also
the runtime room). The graph of files must have no circle.
Exit status 1 with one line per fault."""
import os
import re
import sys

# The overlays' shared description, included by their module.cpp files.
DESCRIPTION_FILES = {"src/overlay_module.h", "src/overlay_module.inc"}

ROOMS = [
    "port/core/base",
    "port/core/runtime",
    "port/core/console",
    "port/devices",
    "port/core/binding",
    "port/game",
    "port/frontend",
    "port/core/app",
]
GAME_HEADER = "port/core/runtime/game.h"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def room_of(path):
    best = None
    for i, room in enumerate(ROOMS):
        if path == room or path.startswith(room + "/"):
            if best is None or len(room) > len(ROOMS[best]):
                best = i
    return best


def main(root):
    files = {}
    for top in ("port", "src"):
        for d, _, names in os.walk(os.path.join(root, top)):
            for n in names:
                if n.endswith((".h", ".cpp", ".inc")):
                    p = os.path.relpath(os.path.join(d, n), root)
                    with open(os.path.join(root, p), encoding="utf-8") as f:
                        files[p] = INCLUDE.findall(f.read())
    faults = []
    for p, incs in sorted(files.items()):
        for inc in incs:
            if p.startswith("port/"):
                a, b = room_of(p), room_of(inc)
                if inc.startswith("src/"):
                    if room_of(p) != ROOMS.index("port/core/app"):
                        faults.append(f"{p}: includes game code {inc}")
                    continue
                if a is None:
                    faults.append(f"{p}: lies in no room")
                    continue
                if b is None:
                    if inc.startswith("port/"):
                        faults.append(f"{p}: includes {inc}, which lies in no room")
                    continue
                if b > a:
                    faults.append(f"{p}: room {ROOMS[a]} includes {inc} of the room above, {ROOMS[b]}")
            elif p.startswith("src/") and inc.startswith("port/"):
                describes = os.path.basename(p) == "module.cpp" or p in DESCRIPTION_FILES
                allowed = inc == GAME_HEADER or (describes and inc.startswith("port/core/runtime/"))
                if not allowed:
                    faults.append(f"{p}: game code includes {inc} (only {GAME_HEADER})")
    # Circles among files.
    state = {}
    stack = []

    def visit(p):
        state[p] = 1
        stack.append(p)
        for inc in files.get(p, []):
            if inc not in files:
                continue
            if state.get(inc) == 1:
                faults.append("include circle: " + " -> ".join(stack[stack.index(inc):] + [inc]))
            elif inc not in state:
                visit(inc)
        stack.pop()
        state[p] = 2

    for p in sorted(files):
        if p not in state:
            visit(p)
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))
