#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test.
# Debug build with AddressSanitizer and UndefinedBehaviorSanitizer; no display needed.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
# Compilations are cached by ccache under paths relative to the checkout, and without the
# checkout's folder in the key, so a clean clone reuses what an earlier one compiled. The cache
# holds about two builds (the precompiled headers are large).
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-15G}"
cmake --preset ci
cmake --build --preset ci
export QT_QPA_PLATFORM=offscreen
ctest --preset ci "$@"
