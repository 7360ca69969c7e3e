#!/usr/bin/env bash
# Configures and builds the suite (Ninja, ccache when present); arguments,
# when given, are the targets to build instead of all.
# Developers build into build/ with debug information (split into .dwo
# files beside the objects, see CMakeLists.txt). MAREL_CI=1 selects the CI
# profile: build-ci/, no debug information, unoptimised, unity batches of 8
# files; it is what .ci/run uses. The tests need the code right, not fast:
# unoptimised it compiles in three fifths of the optimised time, and the
# tests take a few per cent longer.
# MAREL_RUN=1 selects the run command's profile: build-run/, optimised, no
# debug information, unity batches.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${MAREL_JOBS:-$(nproc)}
if [ "${MAREL_CI:-0}" = 1 ]; then
  BUILD_DIR=${MAREL_BUILD_DIR:-build-ci}
  CONFIG=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O0 -DNDEBUG"
          "-DCMAKE_C_FLAGS_RELEASE=-O0 -DNDEBUG" -DMAREL_UNITY=ON)
elif [ "${MAREL_RUN:-0}" = 1 ]; then
  BUILD_DIR=${MAREL_BUILD_DIR:-build-run}
  CONFIG=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
          "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" -DMAREL_UNITY=ON -DMAREL_BENCH=OFF)
else
  BUILD_DIR=${MAREL_BUILD_DIR:-build}
  CONFIG=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
# MAREL_PHASE_LOG names a file that gets "phase seconds" lines.
log_phase() { [ -n "${MAREL_PHASE_LOG:-}" ] && echo "$1 $2" >>"$MAREL_PHASE_LOG"; return 0; }
t0=$SECONDS
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja "${CONFIG[@]}" >/dev/null
fi
log_phase configure $((SECONDS - t0))
t0=$SECONDS
cmake --build "$BUILD_DIR" -j "$JOBS" ${1:+--target "$@"}
log_phase build $((SECONDS - t0))
