#!/usr/bin/env python3
"""Keeps test files fit for the unity build of the test programs.

Each test program compiles its folder's `*_test.cpp` files a few to one
translation unit. A file is fit when everything after its includes sits in
one namespace named after the file (`pickup_test.cpp`: `namespace
pickup_test { ... }`) and every macro it defines is undefined at its end, so
nothing of one file (helpers, constants, `using` directives, macros) reaches
the next one in the same unit. A test's full name (suite and name) is
given once in a program.

  tools/unity_tests.py           checks every test file; exit status 1 names
                                 the files that are not fit
  tools/unity_tests.py --apply   wraps the files that are not yet wrapped
                                 (run it after adding or merging test files,
                                 then review the diff)

Files under tests/support/, the folders' shared fixtures (`.cpp` files not
named `*_test.cpp`) and test files holding a line beginning with OWN_UNIT
(those that define global functions, such as stand-ins of the platform's
calls) are compiled on their own (tests/CMakeLists.txt) and are not checked.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
TESTS = ROOT / "tests"

DEFINE = re.compile(r"^\s*#\s*define\s+([A-Za-z_][A-Za-z0-9_]*)")
UNDEF = re.compile(r"^\s*#\s*undef\s+([A-Za-z_][A-Za-z0-9_]*)")
INCLUDE = re.compile(r"^\s*#\s*include\b")
EXTERN = re.compile(r'^extern (?!"C")[^{(]*;')
OPEN = re.compile(r"^namespace ([A-Za-z_][A-Za-z0-9_]*) \{$")


# Keep in step with tests/CMakeLists.txt.
OWN_UNIT = "// Compiled on its own"


def test_files():
    for path in sorted(TESTS.rglob("*_test.cpp")):
        if path.relative_to(TESTS).parts[0] == "support":
            continue
        if any(l.startswith(OWN_UNIT) for l in path.read_text().splitlines()):
            continue
        yield path


def include_end(lines):
    """Index of the line after the file's leading comments and includes."""
    end = 0
    in_block_comment = False
    for i, line in enumerate(lines):
        s = line.strip()
        if in_block_comment:
            if "*/" in s:
                in_block_comment = False
            continue
        if s.startswith("/*"):
            in_block_comment = "*/" not in s
            continue
        if not s or s.startswith("//"):
            continue
        if INCLUDE.match(line) or EXTERN.match(line):
            end = i + 1
            continue
        break
    return end


def code(lines, start):
    """Indexes of the lines of code from start on (no blanks, no comments)."""
    return [i for i in range(start, len(lines))
            if lines[i].strip() and not lines[i].strip().startswith("//")]


def shared_namespace(lines, start):
    """The kit's namespace the file's code opens first (`namespace cd_test {`),
    or None."""
    rows = code(lines, start)
    m = rows and OPEN.match(lines[rows[0]])
    return m.group(1) if m else None


def unfit(path):
    """What keeps the file from sharing a translation unit (empty: fit)."""
    name = path.stem
    text = path.read_text()
    lines = text.splitlines()
    faults = []
    opening = f"namespace {name} {{"
    closing = f"}}  // namespace {name}"
    start = include_end(lines)
    body = [lines[i].rstrip() for i in code(lines, start)]
    tail = [l.rstrip() for l in lines if l.strip() and not UNDEF.match(l)]
    # The file's namespace is the outer one, or the first inside a shared
    # namespace of its folder's fixtures that the file's code is all in.
    outer = shared_namespace(lines, start)
    if outer and outer != name:
        body, tail = body[1:], tail[:-1] if tail and tail[-1] == f"}}  // namespace {outer}" else []
    if not body or body[0] != opening:
        faults.append(f"its code after the includes does not start with '{opening}'")
    if not tail or tail[-1] != closing:
        faults.append(f"it does not end with '{closing}' (then only #undef lines)")
    for line in lines[start:]:
        if INCLUDE.match(line):
            faults.append(f"it includes inside its namespace: {line.strip()}")
    defined = {m.group(1) for l in lines if (m := DEFINE.match(l))}
    undefined = {m.group(1) for l in lines if (m := UNDEF.match(l))}
    for macro in sorted(defined - undefined):
        faults.append(f"macro {macro} is not #undef'd at the file's end")
    # The file's namespace must be its own: no header of its folder or the
    # kit opens it.
    for header in list(path.parent.glob("*.h")) + list((TESTS / "support").glob("*.h")):
        if re.search(rf"^namespace {re.escape(name)}\b", header.read_text(), re.M):
            faults.append(f"{header.relative_to(ROOT)} opens namespace {name} too")
    return faults


def wrap(path):
    name = path.stem
    lines = path.read_text().splitlines()
    start = include_end(lines)
    macros = []
    for line in lines:
        m = DEFINE.match(line)
        if m and m.group(1) not in macros:
            macros.append(m.group(1))
    undefined = {m.group(1) for l in lines if (m := UNDEF.match(l))}
    outer = shared_namespace(lines, start)
    closings = [i for i, l in enumerate(lines) if l.rstrip() == f"}}  // namespace {outer}"]
    if outer and (not closings or code(lines, closings[-1] + 1)):
        outer = None  # the shared namespace is not the whole file: wrap it all
    if outer:
        # Inside the fixtures' namespace: the file's own one just within it.
        first = code(lines, start)[0]
        last = max(i for i, l in enumerate(lines) if l.rstrip() == f"}}  // namespace {outer}")
        start, lines = first + 1, lines[:last]
        after = [f"}}  // namespace {outer}"]
    else:
        after = []
    head, body = lines[:start], lines[start:]
    while body and not body[0].strip():
        body.pop(0)
    while body and not body[-1].strip():
        body.pop()
    out = head + ([""] if head and not outer else []) + [f"namespace {name} {{", ""] + body
    out += ["", f"}}  // namespace {name}"] + after
    missing = [m for m in macros if m not in undefined]
    if missing:
        out += [""] + [f"#undef {m}" for m in missing]
    path.write_text("\n".join(out) + "\n")


TEST = re.compile(r"^\s*(?:TEST|TEST_F|TEST_P|TYPED_TEST)\(\s*(\w+)\s*,\s*(\w+)\s*\)", re.M)


def duplicate_tests():
    """Tests named twice in one program (its folder): in their files'
    namespaces both would build, and run under the one name."""
    seen, faults = {}, []
    for path in test_files():
        for suite, test in TEST.findall(path.read_text()):
            key = (path.parent, suite, test)
            if key in seen:
                faults.append(f"{path.relative_to(ROOT)}: test {suite}.{test} is "
                              f"also in {seen[key].relative_to(ROOT)}")
            seen[key] = path
    return faults


def main(argv):
    apply = "--apply" in argv[1:]
    bad = 0
    for path in test_files():
        faults = unfit(path)
        if faults and apply:
            text = path.read_text()
            if f"namespace {path.stem} {{" not in text:
                wrap(path)
                faults = unfit(path)
        if faults:
            bad += 1
            for fault in faults:
                print(f"{path.relative_to(ROOT)}: {fault}")
    for fault in duplicate_tests():
        bad += 1
        print(fault)
    if bad:
        print(f"unity_tests: {bad} fault(s) keep test files from sharing translation units", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
