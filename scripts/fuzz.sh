#!/usr/bin/env bash
# Builds the fuzz targets of testing/fuzz with clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer in a build folder of their
# own and runs each for a bounded time. Not part of CI: the inputs that made a
# target fail are written into testing/fuzz/<target>/ (crash-*, timeout-*,
# oom-*, leak-*), where the ordinary build replays them as tests; commit them
# with the fix.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET [TARGET...]]     (default 120 s, all targets)
#
# MAREL_FUZZ_BUILD_DIR (default build-fuzz) and MAREL_JOBS (default 3) as for
# the build; run it under taskset on a shared machine.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${MAREL_FUZZ_BUILD_DIR:-build-fuzz}
JOBS=${MAREL_JOBS:-3}
SECONDS_EACH=${1:-120}
[ $# -gt 0 ] && shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(schema_file schema_library schema_script ini_file change_record relay_frames local_table form_stream expression applied_schema backup_file packet_table register_sales)
fi

for tool in clang clang++; do
  command -v "$tool" >/dev/null || { echo "fuzz.sh: $tool is missing (apt-get install clang libclang-rt-14-dev)" >&2; exit 2; }
done

sanitizers="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMAREL_FUZZ=ON -DMAREL_BENCH=OFF \
    -DCMAKE_C_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS="$sanitizers" >/dev/null
fi
cmake --build "$BUILD_DIR" -j "$JOBS" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
failed=()
for t in "${targets[@]}"; do
  corpus="$BUILD_DIR/corpus/$t"   # what the run finds; the kept seeds stay as they are
  mkdir -p "$corpus"
  echo "== $t: ${SECONDS_EACH}s"
  if ! "$BUILD_DIR/testing/fuzz/fuzz_$t" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
        -max_len=1048576 -artifact_prefix="testing/fuzz/$t/" -print_final_stats=1 \
        "$corpus" "testing/fuzz/$t" 2>&1 | tail -n 40; then
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: failed: ${failed[*]} (inputs in testing/fuzz/<target>/)" >&2
  exit 1
fi
echo "fuzz.sh: no target failed"
