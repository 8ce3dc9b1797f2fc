#!/usr/bin/env bash
# Runs the system's main job: the document server zuduzuru-server serves the sample documents
# and QuorvanePortvigil, in Auto Register mode, registers each of them as a new application
# record in the sample SQLite database, until Ctrl-C.
#
# Usage: ./run.sh                    builds (release) what the job needs, then runs it
#        ./run.sh --no-build [DIR]   runs the programs already built in DIR (default
#                                    build/release), building and installing nothing
#        quorvane-run                the same script installed (cmake --install): runs the
#                                    installed programs, building nothing
#
# Everything the job keeps lies under $XDG_DATA_HOME/quorvane (default ~/.local/share):
#   sample.sqlite3          the database, made on first use
#   portvigil/              the listener's template store: the sample templates (copied when
#                           missing), the registration log, the job's own registry store and
#                           the programs' logs (logs/, unless QUORVANE_LOG_FOLDER names a folder)
#   zuduzuru/               the server's inbox, done, failed and held folders and its log
# Each run puts the sample documents into the inbox and writes the listener's settings afresh.
# Installed, the job uses the user's own registry store ($QUORVANE_REGISTRY, else
# registry.sqlite3 there), so that the listener started from the desktop finds the same
# components and settings: each run registers the installed components in it, and the sample
# settings are written only when the store holds no settings of the listener yet.
# The build uses every core unless CMAKE_BUILD_PARALLEL_LEVEL says otherwise.
# Exit status: 0 stopped by Ctrl-C (or SIGTERM) or by the tray's "Shut Down ", 1 the job could
# not start or one of its programs failed, 2 a bad command line or the build failed.
set -euo pipefail
# Installed, the script lies in the system's data folder beside a description of where the
# programs and components were installed (installed-layout), and is reached through a link
# named quorvane-run; in a checkout it lies at the top of the source tree.
self=$(readlink -f "$0")
cd "$(dirname "$self")"
source_dir=$(pwd)
installed=0
[ -f installed-layout ] && installed=1

build=build/release
build_it=1
if [ "$installed" = 1 ]; then
  build_it=0
  [ $# = 0 ] || { echo "usage: quorvane-run" >&2; exit 2; }
else
  case "${1-}" in
    "") ;;
    --no-build)
      build_it=0
      build=${2:-$build}
      [ $# -le 2 ] || { echo "usage: ./run.sh [--no-build [BUILD_FOLDER]]" >&2; exit 2; } ;;
    *) echo "usage: ./run.sh [--no-build [BUILD_FOLDER]]" >&2; exit 2 ;;
  esac
fi

# The programs of the job and the components they load.
targets=(QuorvanePortvigil zuduzuru-server ZuduZuruClient PlanningPortalTransform qdlDefaults362 TNCommon362
  QuorvaneAdo comcall)

if [ "$build_it" = 1 ]; then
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
fi

# The programs, the components and the files the job starts from.
if [ "$installed" = 1 ]; then
  # programs= and components=: the installed folders, relative to this one.
  source ./installed-layout
  build=$(cd "$programs" && pwd)
  library_folder=$(cd "$components" && pwd)
  comcall=$build/comcall
  server=$build/zuduzuru-server
  listener=$build/QuorvanePortvigil
  components=()
  for library in TNCommon362 qdlDefaults362 QuorvaneAdo PlanningPortalTransform ZuduZuruClient; do
    components+=("$library_folder/lib$library.so")
  done
  templates=templates
  rules=rules
  samples=samples
else
  if [ ! -d "$build" ]; then
    echo "run.sh: there is no build folder $build (./run.sh without --no-build makes one)" >&2
    exit 2
  fi
  build=$(cd "$build" && pwd)
  comcall=$build/platform/com/tools/comcall
  server=$build/standins/zuduzuru/zuduzuru-server
  listener=$build/listener/QuorvanePortvigil
  components=(
    "$build/common/libTNCommon362.so"
    "$build/defaults/libqdlDefaults362.so"
    "$build/platform/ado/component/libQuorvaneAdo.so"
    "$build/standins/transform/libPlanningPortalTransform.so"
    "$build/standins/zuduzuru/libZuduZuruClient.so"
  )
  templates=listener/samples/templates
  rules=standins/transform/rules
  samples=standins/zuduzuru/samples
fi
incomplete="$build holds no complete build of the job"
[ "$installed" = 0 ] || incomplete="the installation is incomplete"
for file in "$comcall" "$server" "$listener" "${components[@]}"; do
  if [ ! -f "$file" ]; then
    echo "run.sh: $file is missing: $incomplete" >&2
    exit 2
  fi
done

fail() {
  echo "run.sh: $*" >&2
  exit 1
}

umask 077
data="${XDG_DATA_HOME:-$HOME/.local/share}/quorvane"
mkdir -p "$data" && chmod 0700 "$data"
database="$data/sample.sqlite3"
store="$data/portvigil"
spool="$data/zuduzuru"
if [ "$installed" = 1 ]; then
  registry=${QUORVANE_REGISTRY:-$data/registry.sqlite3}
else
  registry="$store/registry.sqlite3"
fi
logs="${QUORVANE_LOG_FOLDER:-$store/logs}"
mkdir -p "$store" "$logs"

# The job's programs and the comcall runs below use the job's own registry store; every log
# that a program or component keeps beside itself goes to the job's log folder (unless
# QUORVANE_LOG_FOLDER names another).
export QUORVANE_REGISTRY="$registry"
export QUORVANE_LOG_FOLDER="$logs"
# Without a window system the windows are drawn offscreen; a desktop shows the tray icon.
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi

# A run that was killed (SIGKILL, a closed terminal) could not end its two programs; their
# process ids are in $pids. They are ended here, each only while it is still the program this
# job started, before the new run starts its own.
pids="$data/run.pids"
# Ends a program this script did not start itself, only while `pid` is still that program.
end_program() {
  local name=$1 pid=$2 why=$3 program waited
  [[ $pid =~ ^[0-9]+$ ]] || return 0
  program=$(readlink "/proc/$pid/exe" 2>/dev/null) || return 0
  [ "$(basename "$program")" = "$name" ] || return 0
  echo "run.sh: ending $name (pid $pid), $why"
  kill -TERM "$pid" 2>/dev/null || true
  for ((waited = 0; waited < 150; waited++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "run.sh: $name (pid $pid) did not end within 30 seconds of SIGTERM; killing it" >&2
    kill -KILL "$pid" 2>/dev/null || true
  fi
}
end_left_over() {
  local name pid
  [ -f "$pids" ] || return 0
  while read -r name pid; do
    end_program "$name" "$pid" "left running by an earlier run that was killed"
  done < <(tac "$pids") # the listener first, as a stop does
  rm -f "$pids"
}
end_left_over

[ -e "$database" ] || db/create-sqlite "$database" || fail "the database $database could not be made"

# The sample templates ask nothing (their record types need no answer and no foreign key), so
# a run without a person never waits on a question. A template already there is kept: it may
# have been edited in the main window.
copy_missing() {
  [ -e "$2" ] || cp "$1" "$2"
}
for template in "$source_dir/$templates"/*.csv; do
  copy_missing "$template" "$store/$(basename "$template")"
done
mkdir -p "$store/Planning Portal Rules"
copy_missing "$source_dir/$rules/OutputTemplate.xml" "$store/Planning Portal Rules/OutputTemplate.xml"

for library in "${components[@]}"; do
  "$comcall" --register "$library" >/dev/null || fail "$library could not be registered in $registry"
done

# The listener's settings: every value a text (REG_SZ) of one key under HKEY_USERS.
users=l:-2147483645  # HKEY_USERS, 0x80000003
key='.DEFAULT\SOFTWARE\Quorvane\Portvigil\'
server_command=$server
[[ $server_command != *[[:space:]]* ]] || server_command="\"$server_command\""
# A connection string's value in quotes where it needs them: one holding ";", a quote or blanks
# at its ends goes between double quotes, or single ones when it holds a double quote; a double
# quote inside double quotes is doubled.
connection_value() {
  local value=$1
  if [[ $value != *[\;\'\"]* && $value != [[:space:]]* && $value != *[[:space:]] ]]; then
    printf '%s' "$value"
  elif [[ $value != *\"* ]]; then
    printf '"%s"' "$value"
  elif [[ $value != *\'* ]]; then
    printf "'%s'" "$value"
  else
    printf '"%s"' "${value//\"/\"\"}"
  fi
}
connection="Provider=SQLite;Data Source=$(connection_value "$database")"
settings=(
  ProgramMode 2
  TemplateStore "$store"
  ControlConnectionString "$connection"
  PlanningConnectionString "$connection"
  DataServerPath "$server_command"
  DataDictionaryInstalled 1
  DDConnectionString "$connection"
  ControlAppCode TC
  PlanningAppCode TP
  TruncateStrings 1
  DestinationDatabase 1
)
# The user's own store keeps the settings the user has made; the sample ones go only into a
# store that holds none yet (a missing value reads as "Empty: ").
write_settings=1
if [ "$installed" = 1 ]; then
  current=$("$comcall" TNCommon362.RegistryFunctions call QueryValue "$users" "$key" s:TemplateStore) ||
    fail "the listener's settings could not be read from $registry"
  if [[ $current == "String: "* ]]; then
    write_settings=0
    echo "run.sh: the listener's settings in $registry are kept as they are"
  fi
fi
if [ "$write_settings" = 1 ]; then
  writes=(call CreateNewKey "$users" "$key")
  reads=()
  for ((i = 0; i < ${#settings[@]}; i += 2)); do
    writes+=(call SetKeyValue "$users" "$key" "s:${settings[i]}" "s:${settings[i + 1]}" l:1)
    reads+=(call QueryValue "$users" "$key" "s:${settings[i]}")
  done
  "$comcall" TNCommon362.RegistryFunctions "${writes[@]}" >/dev/null || fail "the listener's settings could not be written"
  # The registry functions report no failure of their own, so the settings are read back. Each
  # QueryValue prints its result, then its three arguments.
  if ! readback=$("$comcall" TNCommon362.RegistryFunctions "${reads[@]}"); then
    fail "the listener's settings could not be read back"
  fi
  mapfile -t lines <<<"$readback"
  for ((i = 0; i < ${#settings[@]}; i += 2)); do
    got=${lines[i * 2]-}
    [ "$got" = "String: ${settings[i + 1]}" ] ||
      fail "the setting ${settings[i]} reads back as '${got}' instead of '${settings[i + 1]}' (registry store $registry)"
  done
fi

# The two programs run in sessions of their own, so Ctrl-C reaches only this script, which
# then ends them by their process ids: the listener first (it saves its settings and leaves
# the server), then the server.
server_pid=""
server_started=""
listener_pid=""
stop() {
  local name=$1 pid=$2 waited=0
  [ -n "$pid" ] || return 0
  if kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 150 ]; do
      sleep 0.2
      waited=$((waited + 1))
    done
    if kill -0 "$pid" 2>/dev/null; then
      echo "run.sh: $name (pid $pid) did not end within 30 seconds of SIGTERM; killing it" >&2
      kill -KILL "$pid" 2>/dev/null || true
    fi
  fi
  local status=0
  wait "$pid" 2>/dev/null || status=$?
  echo "run.sh: $name (pid $pid) ended$([ "$status" = 0 ] || echo " with status $status")"
  return "$status"
}
stop_both() {
  local status=0
  trap '' INT TERM HUP
  stop "QuorvanePortvigil" "$listener_pid" || status=1
  listener_pid=""
  stop "zuduzuru-server" "$server_pid" || status=1
  server_pid=""
  # The listener's object starts a server of its own when it finds none (after the job's server
  # died); that one is the job's too, and would keep the next run from starting. (A server that
  # kept the job's own from starting is someone else's and is left alone.)
  if [ -n "$server_started" ]; then
    end_program "zuduzuru-server" "$(cat "$spool/server.pid" 2>/dev/null)" "started by the listener during this run"
  fi
  rm -f "$pids"
  return "$status"
}
trap 'stop_both || true' EXIT
trap 'stop_both && exit 0 || exit 1' INT TERM HUP

# Lines of a log that were written since `seen` (a count of whole lines); prints those that
# match, each after a prefix.
follow() {
  local file=$1 seen_var=$2 pattern=$3 prefix=$4 total
  [ -f "$file" ] || return 0
  total=$(wc -l <"$file")
  if [ "$total" -gt "${!seen_var}" ]; then
    sed -n "$((${!seen_var} + 1)),${total}p" "$file" | tr -d '\r' | grep -E -- "$pattern" | sed "s|^|$prefix|" || true
    printf -v "$seen_var" '%s' "$total"
  fi
}

server_log="$spool/server.log"
mkdir -p "$spool"
touch "$server_log"
server_seen=$(wc -l <"$server_log")
# The server's report since this job started.
server_report() { sed -n "$((server_seen + 1)),\$p" "$server_log"; }
# Waits until the report holds a line matching the pattern, while the program still runs.
await_report() { # pattern, pid of the program that should bring it, tries of 0.2 s
  local i
  for ((i = 0; i < $3; i++)); do
    server_report | grep "$1" >/dev/null && return 0
    kill -0 "$2" 2>/dev/null || break
    sleep 0.2
  done
  server_report | grep "$1" >/dev/null
}
setsid "$server" --log </dev/null &
server_pid=$!
echo "zuduzuru-server $server_pid" >"$pids"
if ! await_report '^listening on ' "$server_pid" 100; then
  server_report >&2
  fail "zuduzuru-server did not start (its log: $server_log)"
fi
server_started=1
echo "run.sh: zuduzuru-server started (pid $server_pid)"

for sample in "$source_dir/$samples"/*.xml; do
  "$server" submit "$sample" >/dev/null || fail "$sample could not be put into the inbox"
done

registration_log="$store/Portvigil_RegistrationLog.txt"
registration_seen=0
[ -f "$registration_log" ] && registration_seen=$(wc -l <"$registration_log")
setsid "$listener" auto </dev/null >>"$logs/QuorvanePortvigil.out" 2>&1 &
listener_pid=$!
echo "QuorvanePortvigil $listener_pid" >>"$pids"
await_report '^listener connected' "$listener_pid" 150 || true
if ! kill -0 "$listener_pid" 2>/dev/null; then
  tail -n 20 "$logs/QuorvanePortvigil.out" >&2
  fail "QuorvanePortvigil ended at its start (its output: $logs/QuorvanePortvigil.out)"
fi
echo "run.sh: QuorvanePortvigil started in Auto Register mode (pid $listener_pid)"

tables=$(printf '%s' "SELECT 'Applications' AS TableName, AltRef, SubID, APPLICANT_NAME FROM Applications WHERE SubID IS NOT NULL" \
  " UNION ALL SELECT 'Planning_Applications', AltRef, SubID, APPLICANT_NAME FROM Planning_Applications" \
  " WHERE SubID IS NOT NULL")
cat <<EOF

Database:           $database
Registered records: sqlite3 -column -header '$database' "$tables"
Registration log:   $registration_log
Document server:    inbox, done, failed and held under $spool/ (its log: server.log there)
Logs:               $logs/ (Error.log, the engine's debug.txt, the listener's output)
Registry store:     $registry; a setting of the listener:
                    $comcall --registry '$registry' TNCommon362.RegistryFunctions call QueryValue $users '$key' TemplateStore
More documents:     $server submit FILE
Ctrl-C stops the listener and the server.

EOF

while true; do
  # The registration first: a document is filed once its registration has ended.
  follow "$registration_log" registration_seen \
    'created and updated|not registered again|held to be delivered again|failed|error|No XML data|poorly formatted|Manual deletion' "Portvigil: "
  follow "$server_log" server_seen '^(filed|unreadable|cannot file|refused|dropped)' "zuduzuru-server: "
  if ! kill -0 "$listener_pid" 2>/dev/null; then
    status=0
    wait "$listener_pid" || status=$?
    listener_pid=""
    if [ "$status" = 0 ]; then
      echo "run.sh: QuorvanePortvigil was shut down"
      stop_both && exit 0 || exit 1
    fi
    echo "run.sh: QuorvanePortvigil ended with status $status (its output: $logs/QuorvanePortvigil.out)" >&2
    stop_both || true
    exit 1
  fi
  if ! kill -0 "$server_pid" 2>/dev/null; then
    status=0
    wait "$server_pid" || status=$?
    server_pid=""
    echo "run.sh: zuduzuru-server ended on its own with status $status (its log: $server_log)" >&2
    stop_both || true
    exit 1
  fi
  sleep 0.5 &
  wait $! || true
done
