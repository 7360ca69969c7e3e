#!/usr/bin/env bash
# Installs what is missing, builds, starts a PostgreSQL server of its own on
# loopback with a procedure server (marel_procd) beside it, runs every test
# with ctest, and stops both again. At the end
# it prints how long each phase took and how often the compiler cache hit.
# Extra arguments go to ctest (for example: -R IniFile).
# MAREL_CI=1 builds and tests the CI profile (see scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

export MAREL_PHASE_LOG
MAREL_PHASE_LOG=$(mktemp /tmp/marel-phases-XXXXXX)
pgdir=""
finish() {
  local rc=$?
  [ -n "$pgdir" ] && bash scripts/pg-test-server.sh stop "$pgdir" || true
  echo "== time per phase (s) =="
  column -t "$MAREL_PHASE_LOG" 2>/dev/null || cat "$MAREL_PHASE_LOG"
  if command -v ccache >/dev/null; then
    echo "== compiler cache =="
    ccache --print-stats 2>/dev/null | awk -F'\t' '
      $1=="direct_cache_hit"||$1=="preprocessed_cache_hit"{h+=$2}
      $1=="cache_miss"{m+=$2}
      END{t=h+m; printf "hits %d of %d compilations (%.0f %%)\n", h, t, t?100*h/t:0}'
  fi
  rm -f "$MAREL_PHASE_LOG"
  exit $rc
}
trap finish EXIT

t0=$SECONDS
bash scripts/install-deps.sh
echo "install $((SECONDS - t0))" >>"$MAREL_PHASE_LOG"

command -v ccache >/dev/null && ccache --zero-stats >/dev/null
bash scripts/build.sh

if [ "${MAREL_CI:-0}" = 1 ]; then
  BUILD_DIR=${MAREL_BUILD_DIR:-build-ci}
else
  BUILD_DIR=${MAREL_BUILD_DIR:-build}
fi

export QT_QPA_PLATFORM=offscreen
pgdir=$(mktemp -d /tmp/marel-pg-XXXXXX)
# The procedures of the PostgreSQL tests run on a procedure server beside it.
eval "$(bash scripts/pg-test-server.sh start "$pgdir" "$BUILD_DIR/server/daemon/marel_procd")"

# The tests wait for the database server, for files and for the programs
# they start a good part of their time: half as many again as there are
# cores keeps the cores busy.
cores=$(nproc)
t0=$SECONDS
ctest_rc=0
ctest --test-dir "$BUILD_DIR" --output-on-failure -j $((cores + (cores + 1) / 2)) "$@" || ctest_rc=$?
if [ "$ctest_rc" -ne 0 ]; then
  # Their output scrolled far up among thousands of lines: run the failed
  # ones again alone, so the end of the log says why (and whether alone
  # they pass).
  # What they printed in the run itself comes first: a fault that shows
  # only among the others is seen there or nowhere.
  echo "== what the failed tests printed in the run =="
  awk '/^[0-9]+\/[0-9]+ Testing: /{n=0; delete buf}
       {buf[n++]=$0}
       /^Test Failed/{print buf[0]; from=(n>120?n-120:1); for(i=from;i<n;i++) print buf[i]}' \
    "$BUILD_DIR/Testing/Temporary/LastTest.log" 2>/dev/null | tail -n 600 || true
  echo "== the failed tests once more, alone =="
  ctest --test-dir "$BUILD_DIR" --rerun-failed --output-on-failure || true
fi
echo "test $((SECONDS - t0))" >>"$MAREL_PHASE_LOG"
exit $ctest_rc
