#!/usr/bin/env bash
# Runs the system's main job on the embedded SQLite database: the record creation engine
# (qdlDefaults362) creates a new application record with every field filled from its configured
# defaults, exactly as the listener asks it to for each received document, and the new record
# is shown.
#
# Usage: ./run.sh [application code] [record type]      (default: TC "Full Plans")
# The sample database is kept at $XDG_DATA_HOME/quorvane/sample.sqlite3 and made on first use;
# each run adds one record to it.
set -euo pipefail
cd "$(dirname "$0")"

app_code="${1:-TC}"
record_type="${2:-Full Plans}"

scripts/install-deps
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null

build=build/release
data="${XDG_DATA_HOME:-$HOME/.local/share}/quorvane"
mkdir -p "$data" && chmod 0700 "$data"
database="$data/sample.sqlite3"
[ -e "$database" ] || db/create-sqlite "$database"

# The engine shows its progress dialog while it creates the record; without a window system
# it is drawn offscreen.
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi

echo "Creating a '$record_type' record for application $app_code in $database"
output=$("$build/platform/com/tools/comcall" --registry "$build/registry.sqlite3" \
  qdlDefaults362.clsCreateNewRecord \
  let AppCode "$app_code" \
  let DBType i:1 \
  let DBOwner dbo \
  call DBConnection.Open "Provider=SQLite;Data Source=$database" \
  let AppDefaultType "$record_type" \
  call CreateRecord)
# The last line is the result: the new record's key, or a status word.
result=$(printf '%s\n' "$output" | tail -n 1)
key=${result#String: }
echo "CreateRecord returned: $key"

table=$(sqlite3 "$database" "SELECT KeyTableName FROM zstblAddToSQL WHERE ApplicationCode = '${app_code//\'/\'\'}'")
if [ -n "$table" ] && [ -n "$key" ]; then
  # Both values come from this script's own database; the key travels as a quoted literal.
  sqlite3 -line "$database" "SELECT * FROM \"$table\" WHERE AltRef = '${key//\'/\'\'}'"
fi
