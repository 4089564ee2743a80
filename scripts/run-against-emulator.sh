#!/usr/bin/env bash
# Starts the Notion emulator with the workspace fixture and runs Pelmora against it through the real
# ntn helper. HOME is a throw-away folder holding the ntn wrapper at ~/.local/bin, so the trial never
# touches your own data, settings or Notion sign-in.
#   scripts/run-against-emulator.sh [pelmora arguments…]     (BUILD=<build folder>, default build)
# EMULATOR_ARGS passes options to the emulator, e.g. EMULATOR_ARGS="--slow-writes 8000" to watch a
# save run, EMULATOR_ARGS="--identity workspaceBot", or EMULATOR_ARGS=--without-token for a helper
# signed in through `ntn login` alone.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
emulator="$build/tests/support/pelm-notion-emulator"
app="$build/bundle/bin/pelmora"
for program in "$emulator" "$app"; do
    if [ ! -x "$program" ]; then
        echo "Missing $program: build it first (make build)." >&2
        exit 1
    fi
done

home=$(mktemp -d)
emulator_pid=''
cleanup() {
    if [ -n "$emulator_pid" ]; then
        kill "$emulator_pid" 2>/dev/null || true
        wait "$emulator_pid" 2>/dev/null || true
    fi
    rm -rf "$home"
}
trap cleanup EXIT

read -ra emulator_args <<<"${EMULATOR_ARGS:-}"
"$emulator" --home "$home" "${emulator_args[@]}" >"$home/.emulator-url" &
emulator_pid=$!
for _ in $(seq 50); do
    [ -s "$home/.emulator-url" ] && break
    kill -0 "$emulator_pid" 2>/dev/null || { echo "The Notion emulator did not start." >&2; exit 1; }
    sleep 0.1
done
[ -s "$home/.emulator-url" ] || { echo "The Notion emulator did not start in time." >&2; exit 1; }
echo "Notion emulator at $(cat "$home/.emulator-url"), HOME=$home" >&2

env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME HOME="$home" "$app" "$@"
