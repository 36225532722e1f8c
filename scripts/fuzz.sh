#!/usr/bin/env bash
# Builds the fuzz targets of the M-Bus decoders with clang, libFuzzer and the
# address and undefined-behaviour sanitizers in build-fuzz/, and runs each for
# a bounded time (FUZZ_SECONDS, default 30) from the seeds in tests/fuzz/corpus.
# Exits non-zero when a target finds a fault; the input that caused it is kept
# in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh fuzz
seconds="${FUZZ_SECONDS:-30}"
targets=(records wmbus wired)

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=clang++ -DMELVASTRIN_FUZZ=ON \
      -DBUILD_TESTING=OFF -DMELVASTRIN_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "${FUZZ_BUILD_JOBS:-$(nproc)}" \
      $(printf -- '--target fuzz_mbus_%s ' "${targets[@]}")

mkdir -p build-fuzz/artifacts
for t in "${targets[@]}"; do
  corpus="build-fuzz/corpus/$t"
  mkdir -p "$corpus"
  echo "== fuzz_mbus_$t: ${seconds} s"
  status=0
  ./build-fuzz/tests/fuzz/fuzz_mbus_"$t" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/artifacts/$t-" "$corpus" "tests/fuzz/corpus/$t" \
      >"build-fuzz/fuzz_mbus_$t.log" 2>&1 || status=$?
  tail -n 40 "build-fuzz/fuzz_mbus_$t.log"
  if [ "$status" -ne 0 ]; then
    echo "fuzz_mbus_$t found a fault (exit $status); see build-fuzz/artifacts/" >&2
    exit "$status"
  fi
done
echo "fuzz targets: no fault found"
