#!/usr/bin/env python3
"""Checks that a build's targets compile and link no game code they do not run.

    check_game_links.py <build folder> <target or pattern>...

For each target, every command ninja runs to build it (`ninja -t commands`,
so also when it is up to date) must compile no game file (the module
folders below src/, host pieces in port/game/, generated module file lists,
the program's wiring of all modules) other than those the build folder's
fuzz_game_files.txt names (the few game files of the game readers' fuzz
targets), and must link no game library. Exit status 1 with one line per
fault."""
import fnmatch
import os
import re
import shlex
import subprocess
import sys

GAME_LIBRARY = re.compile(r"^lib(game_\w+|port_program|port_game_test_kit)\.a$")


def source_root(build):
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("CMAKE_HOME_DIRECTORY:"):
                return os.path.realpath(line.split("=", 1)[1].strip())
    sys.exit(f"check_game_links: {build} is no CMake build folder")


def game_file(path, root):
    """The path relative to the root when it is game code, else None."""
    rel = os.path.relpath(os.path.realpath(path), root)
    if rel.startswith(("src/", "port/game/")) or rel == "port/core/app/program.cpp":
        return rel
    generated = re.search(r"generated/\w+_files\.cpp$", path)
    if generated:
        return generated.group(0)
    return None


def expand(build, patterns):
    """The targets the patterns name; a pattern that matches none is kept,
    so that it is reported."""
    names = None
    targets = []
    for p in patterns:
        if not any(c in p for c in "*?["):
            targets.append(p)
            continue
        if names is None:
            listed = subprocess.run(["ninja", "-C", build, "-t", "targets", "all"],
                                    capture_output=True, text=True).stdout
            names = [line.split(":")[0] for line in listed.splitlines() if ": phony" in line]
        matched = fnmatch.filter(names, p)
        targets.extend(matched or [p])
    return targets


def main(build, patterns):
    targets = expand(build, patterns)
    root = source_root(build)
    listed = os.path.join(build, "fuzz_game_files.txt")
    allowed = set()
    if os.path.exists(listed):
        with open(listed, encoding="utf-8") as f:
            allowed = {line.strip() for line in f if line.strip()}
    faults = []
    for target in targets:
        run = subprocess.run(["ninja", "-C", build, "-t", "commands", target],
                             capture_output=True, text=True)
        if run.returncode != 0:
            faults.append(f"{target}: ninja knows no such target ({run.stderr.strip()})")
            continue
        for command in run.stdout.splitlines():
            words = shlex.split(command)
            for i, w in enumerate(words):
                if w == "-c" and i + 1 < len(words):
                    rel = game_file(os.path.join(build, words[i + 1]), root)
                    if rel and rel not in allowed:
                        faults.append(f"{target}: compiles game code {rel}")
                elif GAME_LIBRARY.match(os.path.basename(w)):
                    faults.append(f"{target}: links game library {w}")
    for f in sorted(set(faults)):
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2:]))
