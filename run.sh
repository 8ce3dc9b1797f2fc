#!/usr/bin/env bash
# Runs the system's main job on the embedded SQLite database: the record creation engine
# (qdlDefaults362) creates a new application record with every field filled from its configured
# defaults, exactly as the listener asks it to for each received document, and the new record
# is shown.
#
# Usage: ./run.sh [application code] [record type] [foreign key]   (default: TC "Full Plans")
# The sample database is kept at $XDG_DATA_HOME/quorvane/sample.sqlite3 and made on first use;
# each run adds one record to it. The build uses every core unless CMAKE_BUILD_PARALLEL_LEVEL
# says otherwise. Exit status: 0 a record was created, 1 the creation failed (the error is
# printed), 3 the engine answered a status word instead of a key (explained), 2 the build failed.
set -euo pipefail
cd "$(dirname "$0")"

app_code="${1:-TC}"
record_type="${2:-Full Plans}"
foreign_key="${3-}"

build=build/release
# Only what the main job and the README's comcall examples need: the driver, the engine and
# the components registered with it.
targets=(comcall qdlDefaults362 TNCommon362 QuorvaneAdo PlanningPortalTransform)

scripts/install-deps

# A build folder configured for another checkout (a moved or copied clone) cannot be reused.
if [ -f "$build/CMakeCache.txt" ]; then
  configured_for=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
  if [ "$configured_for" != "$(pwd -P)" ] && [ "$configured_for" != "$(pwd)" ]; then
    echo "run.sh: $build was configured for $configured_for; configuring it again for $(pwd)"
    rm -rf "$build"
  fi
fi

echo "run.sh: configuring the release build in $build"
if ! configure_log=$(cmake --preset release 2>&1); then
  printf '%s\n' "$configure_log" >&2
  echo "run.sh: configuring failed" >&2
  exit 2
fi
echo "run.sh: building ${targets[*]} with ${CMAKE_BUILD_PARALLEL_LEVEL:-one job per core (CMAKE_BUILD_PARALLEL_LEVEL=N limits them)}" \
  "${CMAKE_BUILD_PARALLEL_LEVEL:+jobs }- the first build takes a few minutes"
if ! cmake --build --preset release --target "${targets[@]}"; then
  echo "run.sh: the build failed" >&2
  exit 2
fi

data="${XDG_DATA_HOME:-$HOME/.local/share}/quorvane"
mkdir -p "$data" && chmod 0700 "$data"
database="$data/sample.sqlite3"
[ -e "$database" ] || db/create-sqlite "$database"

# The engine shows its progress dialog while it creates the record; without a window system
# it is drawn offscreen, and a record type that asks questions fails with "cannot ask
# without a display".
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi

create=(call CreateRecord)
[ -n "$foreign_key" ] && create+=("$foreign_key")
echo "Creating a '$record_type' record for application $app_code in $database"
# Printed lines: DBConnection.Open's result, CreateRecord's result, then its by-reference
# foreign key when one was given.
if ! output=$("$build/platform/com/tools/comcall" --registry "$build/registry.sqlite3" \
  qdlDefaults362.clsCreateNewRecord \
  let AppCode "$app_code" \
  let DBType i:1 \
  let DBOwner dbo \
  call DBConnection.Open "Provider=SQLite;Data Source=$database" \
  let AppDefaultType "$record_type" \
  "${create[@]}"); then
  echo "run.sh: the record could not be created (the engine's error is above)" >&2
  exit 1
fi
result=$(printf '%s\n' "$output" | sed -n 2p)
key=${result#String: }

explain() {
  case "$1" in
    Err) echo "the application has no key table row, or the record type needs a foreign key and none was given" \
      "(pass one as the third argument)" ;;
    NoPerms) echo "the database user may not add records to the record type's table" ;;
    False) echo "the user cancelled" ;;
    "") echo "the key column got no value, so the new record cannot be named" ;;
    *) return 1 ;;
  esac
}
if meaning=$(explain "$key"); then
  echo "CreateRecord answered '$key': $meaning"
  exit 3
fi
echo "CreateRecord returned: $key"

table=$(sqlite3 "$database" "SELECT KeyTableName FROM zstblAddToSQL WHERE ApplicationCode = '${app_code//\'/\'\'}'")
if [ -n "$table" ]; then
  # Both values come from this script's own database; the key travels as a quoted literal.
  sqlite3 -line "$database" "SELECT * FROM \"$table\" WHERE AltRef = '${key//\'/\'\'}'"
fi
