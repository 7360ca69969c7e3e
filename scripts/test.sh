#!/usr/bin/env bash
# Installs what is missing, builds, starts a PostgreSQL server of its own on
# loopback, runs every test with ctest, and stops the server again.
# Extra arguments go to ctest (for example: -R IniFile).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

export QT_QPA_PLATFORM=offscreen
pgdir=$(mktemp -d /tmp/marel-pg-XXXXXX)
trap 'bash scripts/pg-test-server.sh stop "$pgdir"' EXIT
eval "$(bash scripts/pg-test-server.sh start "$pgdir")"

ctest --test-dir "${MAREL_BUILD_DIR:-build}" --output-on-failure -j "$(nproc)" "$@"
