#!/usr/bin/env python3
"""Lists console addresses of data that are named in more than one file.

Every byte of the main executable's data should have one owner: one header
names it, and other files use that name. This tool reads the constants of
the game code under src/ (`constexpr ... kName = <expr>;` and
`constexpr ... kName{<expr>};`), evaluates the ones that come to an address
(hex literals, other constants, `.offset` of a field, sums and products),
and lists every address that constants of two or more files name, with each
file and name.

Not counted: the entry addresses of functions (PORT_FN rows and import
lists), the overlay windows (each overlay's own bytes there differ by
module), the scratchpad (a work area each routine lays out for itself) and
0x80000000 (bit 31 or the segment base).

One byte has one name: an address that several files name by different
names is listed as "names differ", unexplained unless the bytes truly serve
a second use (a buffer shared by two systems, the end of one table that is
the start of the next) and one of its definitions says so with "also used
as" on its line or in the comment block just above it. An address that two
files name by one name (a copy kept for a reason) is explained by "also
named" there (or "also used as"). The rest are "unexplained".
Exit status 1 when any is unexplained, 0 otherwise.

    tools/shared_addresses.py [src folder]   (default: src/ next to tools/)
"""

import os
import re
import sys
from collections import defaultdict

WEAPON_WINDOW = (0x800D8800, 0x800F0000)
STAGE_WINDOW = (0x80100000, 0x801F0000)
RAM = (0x80000000, 0x80200000)
SCRATCHPAD = (0x1F800000, 0x1F800400)

DEFINITION = re.compile(
    r"\bconstexpr\s+(?:static\s+)?(?P<type>[\w:<>, ]+?)\s+(?P<name>k\w+)\s*"
    r"(?:=\s*(?P<expr1>[^;{}]+?)\s*;|\{\s*(?P<expr2>[^{};]+?)\s*\}\s*;)")
FUNCTION_ROW = re.compile(r"PORT_(?:FN|HOOK_BODY|LIB_FN|IMPORT)\s*\(\s*(?:\w+\s*,\s*)?(0x[0-9A-Fa-f]+)")
TOKEN = re.compile(r"\s*(0x[0-9A-Fa-f]+u?|\d+u?|[A-Za-z_][\w:]*(?:\.offset)?|[-+*()])")


def in_range(value, bounds):
    return bounds[0] <= value < bounds[1]


def is_data_address(value):
    # The scratchpad is a work area each routine lays out for itself, and
    # 0x80000000 is bit 31 (a mask) or the segment base, never a byte.
    if in_range(value, SCRATCHPAD) or value == RAM[0]:
        return False
    if not in_range(value, RAM):
        return False
    return not (in_range(value, WEAPON_WINDOW) or in_range(value, STAGE_WINDOW))


class Evaluator:
    """Evaluates the small expressions constants are written in."""

    def __init__(self, lookup):
        self.lookup = lookup

    def __call__(self, text):
        self.tokens = []
        pos = 0
        while pos < len(text):
            m = TOKEN.match(text, pos)
            if not m:
                return None
            self.tokens.append(m.group(1))
            pos = m.end()
            while pos < len(text) and text[pos].isspace():
                pos += 1
        self.i = 0
        try:
            value = self.sum()
        except (ValueError, KeyError):
            return None
        return value if self.i == len(self.tokens) else None

    def peek(self):
        return self.tokens[self.i] if self.i < len(self.tokens) else None

    def take(self):
        t = self.peek()
        if t is None:
            raise ValueError
        self.i += 1
        return t

    def sum(self):
        value = self.product()
        while self.peek() in ("+", "-"):
            if self.take() == "+":
                value += self.product()
            else:
                value -= self.product()
        return value

    def product(self):
        value = self.atom()
        while self.peek() == "*":
            self.take()
            value *= self.atom()
        return value

    def atom(self):
        t = self.take()
        if t == "(":
            value = self.sum()
            if self.take() != ")":
                raise ValueError
            return value
        if t == "-":
            return -self.atom()
        if t[0].isdigit():
            return int(t.rstrip("u"), 0)
        name = t.split("::")[-1]
        if name.endswith(".offset"):
            name = name[: -len(".offset")]
        value = self.lookup(name)
        if value is None:
            raise KeyError(name)
        return value


def comment_above(lines, n):
    """The comment block that ends on the line above line n."""
    block = []
    k = n - 1
    while k >= 0 and lines[k].strip().startswith("//"):
        block.append(lines[k])
        k -= 1
    return " ".join(block)


def source_files(root):
    for folder, _, names in os.walk(root):
        for name in sorted(names):
            if name.endswith((".h", ".cpp", ".inc")):
                yield os.path.join(folder, name)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "src")
    root = os.path.normpath(root)

    definitions = []  # (file, line, name, expr, explained)
    code = set()
    for path in source_files(root):
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        rel = os.path.relpath(path, root)
        for m in FUNCTION_ROW.finditer("\n".join(lines)):
            code.add(int(m.group(1), 16))
        for n, line in enumerate(lines):
            for m in DEFINITION.finditer(line):
                expr = m.group("expr1") or m.group("expr2")
                if m.group("type").startswith("port::field"):
                    # A field's offset: its value is the offset itself.
                    expr = expr.split(",")[0]
                said = line + " " + comment_above(lines, n)
                explained = ("also used as" in said, "also named" in said)
                definitions.append((rel, n + 1, m.group("name"), expr, explained))

    by_name = defaultdict(list)
    for d in definitions:
        by_name[d[2]].append(d)
    values = {}

    def lookup_in(file):
        def lookup(name):
            candidates = by_name.get(name)
            if not candidates:
                return None
            same = [d for d in candidates if d[0] == file]
            chosen = same or candidates
            results = {value_of(d) for d in chosen}
            results.discard(None)
            return results.pop() if len(results) == 1 else None
        return lookup

    resolving = set()

    def value_of(d):
        key = (d[0], d[1], d[2])
        if key in values:
            return values[key]
        if key in resolving:
            return None
        resolving.add(key)
        values[key] = Evaluator(lookup_in(d[0]))(d[3])
        resolving.discard(key)
        return values[key]

    named = defaultdict(list)  # address -> [(file, line, name, explained)]
    for d in definitions:
        value = value_of(d)
        if value is None or not is_data_address(value) or value in code:
            continue
        named[value].append((d[0], d[1], d[2], d[4]))

    shared = {a: uses for a, uses in named.items() if len({u[0] for u in uses}) > 1}
    unexplained = 0
    for address in sorted(shared):
        uses = shared[address]
        names_differ = len({u[2] for u in uses}) > 1
        second_use = any(u[3][0] for u in uses)
        explained = second_use or (not names_differ and any(u[3][1] for u in uses))
        unexplained += not explained
        verdict = "explained" if explained else "unexplained"
        if names_differ:
            verdict += ", names differ" + ("" if explained else " (say 'also used as' or settle on one)")
        print(f"0x{address:08X} {verdict}")
        for file, line, name, _ in sorted(uses):
            print(f"    {file}:{line} {name}")
    print(f"{len(shared)} addresses named in more than one file, {unexplained} unexplained")
    return 1 if unexplained else 0


if __name__ == "__main__":
    sys.exit(main())
