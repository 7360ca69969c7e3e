#!/usr/bin/env bash
# Installs what is missing, builds, and starts tvrx_cs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec "${MAREL_BUILD_DIR:-build}/tvrx_cs/tvrx_cs" "$@"
