#!/usr/bin/env bash
# Installs what is missing, builds the configurator and starts it.
# PRODUCT_TYPE selects the converter model (default 12). It builds in
# build-run, apart from the developers' build folder, whose test setting it
# would otherwise switch off.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
      -DPRODUCT_TYPE="${PRODUCT_TYPE:-12}" >/dev/null
cmake --build build-run --target melvastrin
exec ./build-run/src/app/melvastrin
