#!/usr/bin/env bash
# Sets up, builds and runs the program. Arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPORT_BUILD_TESTS=OFF -DPORT_BUILD_BENCH=OFF >/dev/null
cmake --build build/release --target bolto-skyrift
exec build/release/bolto-skyrift "$@"
