#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test.
# Debug build with AddressSanitizer and UndefinedBehaviorSanitizer; no display needed.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
# Compilations are cached by ccache under paths relative to the checkout, so a clean clone
# reuses what an earlier one compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
cmake --preset ci
cmake --build --preset ci
export QT_QPA_PLATFORM=offscreen
ctest --preset ci "$@"
