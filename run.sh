#!/usr/bin/env bash
# Runs the system's main job on the embedded SQLite default.
set -euo pipefail
cd "$(dirname "$0")"
echo "run.sh: the listener is not built yet; nothing to run."
exit 0
