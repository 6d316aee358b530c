#!/usr/bin/env python3
"""Checks that every path the docs name exists.

Reads README.md and docs/*.md and takes every backticked path under one of
the source folders (src/, port/, tests/, tools/, bench/, docs/, scripts/).
A path must name a file or folder of the tree; a path ending in `/` a
folder. A pattern is accepted when some file matches it:

- `*` and `?` as in the shell (`tests/support/synthetic_disc/synthetic_disc.*`);
- `{h,cpp}`: each of the alternatives must exist;
- placeholders of a name's varying part: `NN` (a stage's number,
  `src/q5_stNN/`), `xx`, a run of `X` (`asm_XXXXXXXX.cpp`), `<name>`
  and `...` (`tests/<module folder>/`, `src/...`), each standing for any
  characters, tried only when the path as written does not exist;
- a line number after a colon (`src/kapu_vex.exe/code_8001F828:883`) is
  not part of the path.

Paths inside a longer name (`build/test/tools/function_map`) are not
taken. Exit status 1 names each doc, line and path that does not exist.

    tools/check_doc_paths.py [root]     (default: the folder above tools/)
    tools/check_doc_paths.py --self-test    (the check on a small fixture tree)
"""

import fnmatch
import os
import re
import sys
import tempfile

ROOTS = ("src", "port", "tests", "tools", "bench", "docs", "scripts")
SPAN = re.compile(r"`([^`\n]+)`")
PATH = re.compile(r"(?<![\w./<>-])(?:%s)/(?:\{[^{}\s]*\}|<[^<>]*>|[^\s`()'\",;{}<>])*"
                  % "|".join(ROOTS))
BRACES = re.compile(r"\{([^{}]*,[^{}]*)\}")
LINE_SUFFIX = re.compile(r":\d+$")
PLACEHOLDERS = [
    (re.compile(r"<[^<>]*>"), "*"),
    (re.compile(r"\.\.\."), "*"),
    (re.compile(r"NN"), "*"),
    (re.compile(r"X{2,}"), "*"),
    (re.compile(r"(?<=_)xx"), "*"),
]


def tree(root):
    """Every file and folder below the source folders, relative to root,
    folders with a trailing slash."""
    out = set()
    for top in ROOTS:
        base = os.path.join(root, top)
        if not os.path.isdir(base):
            continue
        out.add(top + "/")
        for dirpath, dirs, names in os.walk(base):
            rel = os.path.relpath(dirpath, root).replace(os.sep, "/")
            for d in dirs:
                out.add(f"{rel}/{d}/")
            for n in names:
                out.add(f"{rel}/{n}")
    return out


def expand(path):
    """The path with its first brace group expanded, recursively."""
    m = BRACES.search(path)
    if not m:
        return [path]
    out = []
    for alt in m.group(1).split(","):
        out += expand(path[:m.start()] + alt + path[m.end():])
    return out


def matches(pattern, names):
    """Whether some file or folder of the tree matches the pattern."""
    pool = names["folders"] if pattern.endswith("/") else names["any"]
    if not any(c in pattern for c in "*?["):
        return pattern in pool
    return any(fnmatch.fnmatchcase(n, pattern) for n in pool)


def exists(path, files):
    path = LINE_SUFFIX.sub("", path)
    for one in expand(path):
        if matches(one, files):
            continue
        general = one
        for placeholder, glob in PLACEHOLDERS:
            general = placeholder.sub(glob, general)
        if general == one or not matches(general, files):
            return False
    return True


def docs(root):
    out = []
    if os.path.isfile(os.path.join(root, "README.md")):
        out.append("README.md")
    folder = os.path.join(root, "docs")
    if os.path.isdir(folder):
        out += sorted("docs/" + n for n in os.listdir(folder) if n.endswith(".md"))
    return out


def stale(root):
    """(doc, line, path) for every named path that does not exist."""
    found = tree(root)
    files = {"folders": {f for f in found if f.endswith("/")},
             "any": {f.rstrip("/") for f in found}}
    out = []
    for doc in docs(root):
        with open(os.path.join(root, doc), encoding="utf-8") as f:
            text = f.read()
        for span in SPAN.finditer(text):
            line = text.count("\n", 0, span.start()) + 1
            for path in PATH.findall(span.group(1)):
                if not exists(path, files):
                    out.append((doc, line, path))
    return out


# The self-test: a small tree and a doc naming paths in every accepted form
# (one a line); the stale ones are reported with their line.
FIXTURE_TREE = [
    "src/q5_st0d/objects.cpp",
    "src/q5_st05/st05_carrier.h",
    "port/core/binding/guest_router.h",
    "port/core/binding/guest_router.cpp",
    "port/game/asm_8001A2B4.cpp",
    "tests/support/synthetic_disc/synthetic_disc.h",
    "tests/support/synthetic_disc/synthetic_disc.cpp",
    "tools/check_homes.py",
]
FIXTURE_DOC = """# Doc

- `src/q5_st05/st05_carrier.h`, a file
- `src/q5_st05/`, a folder
- `src/q5_st05` and `tests/support`, folders without their slash
- `port/core/binding/guest_router.{h,cpp}`, both alternatives
- `tests/support/synthetic_disc/synthetic_disc.*`, a glob
- `src/q5_stNN/objects.cpp` and `tests/<module folder>/`, placeholders
- `port/game/asm_XXXXXXXX.cpp` and `src/...`, placeholders
- `tools/check_homes.py --self-test`, a command and its arguments
- `src/q5_st0d/objects.cpp:42`, a line of a file
- `build/test/tools/check_homes`, inside a path of the build
- `src/q5_st05/st05_gunner.h`, stale
- `port/core/binding/guest_router.{h,inc}`, one alternative stale
- `tests/support/synthetic_disc/synthetic_menu.*`, a glob nothing matches
- `src/q5_st05/st05_carrier.h/`, a file named as a folder
- `src/q5_shlNN/`, a placeholder nothing matches
- a path outside a span: src/missing.cpp
- `bench/room_scene.h` then `docs/gone.md` in one line
"""
FIXTURE_STALE = [
    ("README.md", 13, "src/q5_st05/st05_gunner.h"),
    ("README.md", 14, "port/core/binding/guest_router.{h,inc}"),
    ("README.md", 15, "tests/support/synthetic_disc/synthetic_menu.*"),
    ("README.md", 16, "src/q5_st05/st05_carrier.h/"),
    ("README.md", 17, "src/q5_shlNN/"),
    ("README.md", 19, "bench/room_scene.h"),
    ("README.md", 19, "docs/gone.md"),
]


def self_test():
    with tempfile.TemporaryDirectory() as root:
        for rel in FIXTURE_TREE:
            os.makedirs(os.path.join(root, os.path.dirname(rel)), exist_ok=True)
            open(os.path.join(root, rel), "w").close()
        with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as f:
            f.write(FIXTURE_DOC)
        got = stale(root)
    ok = got == FIXTURE_STALE
    if not ok:
        print(f"self-test: expected {FIXTURE_STALE}, got {got}")
    print("check_doc_paths self-test: " + ("passed" if ok else "failed"))
    return 0 if ok else 1


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    found = stale(root)
    for doc, line, path in found:
        print(f"{doc}:{line}: `{path}` does not exist")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
