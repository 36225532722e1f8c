#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless:
# the decoders' fuzz targets for a bounded time, then the CTest suite, built
# with the address and undefined-behaviour sanitizers. The suite includes one
# run of every benchmark program on a small input (its "--smoke" switch),
# which fails when the program stops working, never on a time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
FUZZ_SECONDS="${FUZZ_SECONDS:-20}" bash scripts/fuzz.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMELVASTRIN_SANITIZE=ON -DMELVASTRIN_BENCH=ON \
      -DMELVASTRIN_SHARED_LIBS=ON >/dev/null
cmake --build build-test -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-test --output-on-failure --no-tests=error -j "$(nproc)"
