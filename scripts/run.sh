#!/usr/bin/env bash
# Sets up, builds and runs the program. Arguments are passed to the program.
# What the set-up and the build print goes to standard error, so that the
# program's standard output is its own (`run.sh ... | head -1`).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >&2
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPORT_BUILD_TESTS=OFF -DPORT_BUILD_BENCH=OFF >/dev/null
cmake --build build/release --target bolto-skyrift >&2
exec build/release/bolto-skyrift "$@"
