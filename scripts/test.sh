#!/usr/bin/env bash
# Sets up, builds and runs every test (under UndefinedBehaviorSanitizer and
# AddressSanitizer), checks the include structure, runs the console tests
# under ThreadSanitizer, fuzzes every fuzz target for a few seconds (clang,
# libFuzzer), then checks that the release configuration is sound. The
# benchmarks are built (not run) with the tests. The console
# tests and the fuzz targets are checked to build without game code, so the
# ThreadSanitizer and fuzz configurations compile none. FUZZ_SECONDS
# sets the time per target (0 skips fuzzing).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Let clones in other folders (CI) share the compiler cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-5}

python3 tools/check_rooms.py
# One name per console byte across src/: an address named in two files
# needs its reason written where it is defined.
shared=$(python3 tools/shared_addresses.py) || { echo "$shared"; exit 1; }
# Every stage at home: a stage's own code in its folder, the stage library
# only what two modules or more use, and one body per game routine (a
# routine several modules carry is a library body with a row per module);
# the checks' own fixtures first.
python3 tools/single_bodies.py --self-test && python3 tools/check_homes.py --self-test &&
  python3 tools/check_homes.py || exit 1
# Test files share translation units (unity build): each keeps to its own
# namespace and macros.
python3 tools/unity_tests.py
# Every path the README and docs/ name exists (the check's own fixture first).
python3 tools/check_doc_paths.py --self-test && python3 tools/check_doc_paths.py || exit 1

# The benchmarks are built here too, so their code is checked without a
# second, optimized compile of all the game code (the README's run command
# builds the release program).
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPORT_SANITIZE=ON \
      -DPORT_BUILD_BENCH=ON >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs"
# The console, device and front-end test programs link no game code.
python3 tools/check_game_links.py build/test test_core_console 'test_devices_*' 'test_frontend_*'

# ThreadSanitizer over the clock, kernel, thread and interpreter tests (the
# console test program): any report fails the run.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPORT_TSAN=ON \
      -DPORT_BUILD_TESTS=ON -DPORT_BUILD_BENCH=OFF >/dev/null
cmake --build build/tsan --target test_core_console -j "$jobs"
python3 tools/check_game_links.py build/tsan test_core_console
TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}" \
  build/tsan/tests/test_core_console --gtest_brief=1

# Fuzz targets: their own clang configuration builds only them; each runs
# over a scratch copy of its seeds, so nothing is added to the committed
# corpus.
if [ "$fuzz_seconds" -gt 0 ] && ls fuzz/*_fuzz.cpp >/dev/null 2>&1; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DPORT_FUZZ=ON -DPORT_BUILD_TESTS=OFF -DPORT_BUILD_BENCH=OFF >/dev/null
  cmake --build build/fuzz --target fuzz_all -j "$jobs"
  python3 tools/check_game_links.py build/fuzz fuzz_all
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  for src in fuzz/*_fuzz.cpp; do
    stem=$(basename "$src" .cpp)
    name=${stem%_fuzz}
    mkdir -p "$scratch/$name"
    echo "fuzz: $name for $fuzz_seconds s"
    "build/fuzz/fuzz/$stem" -max_total_time="$fuzz_seconds" -print_final_stats=0 \
        "$scratch/$name" "fuzz/corpus/$name" 2>"$scratch/$name.log" ||
      { tail -40 "$scratch/$name.log"; exit 1; }
  done
fi

# The release configuration (the program and its benchmarks) must be
# sound: configured here; its sources are those built above.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPORT_BUILD_TESTS=OFF -DPORT_BUILD_BENCH=ON >/dev/null
