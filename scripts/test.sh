#!/usr/bin/env bash
# Sets up, builds and runs every test (under UndefinedBehaviorSanitizer and
# AddressSanitizer), then builds the release program and benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Let clones in other folders (CI) share the compiler cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
jobs=$(nproc)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPORT_SANITIZE=ON \
      -DPORT_BUILD_BENCH=OFF >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs"
# The release configuration must build too (program and benchmarks).
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPORT_BUILD_TESTS=OFF -DPORT_BUILD_BENCH=ON >/dev/null
cmake --build build/release -j "$jobs"
