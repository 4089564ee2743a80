#!/usr/bin/env bash
# Installs what building, running and testing Pelmora needs on a Debian machine, and nothing that is
# already there. Safe to run again: each step checks first.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)

apt_packages=(
    build-essential clang cmake ninja-build ccache lld clang-format pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-httpserver-dev qt6-qpa-plugins libgl-dev
    qcoro-qt6-dev qtkeychain-qt6-dev libsqlite3-dev libfontconfig-dev libbenchmark-dev
    gnome-keyring dbus dbus-x11 libsecret-1-0
    xvfb x11-apps
)

missing=()
# Node.js may come from Debian (npm packaged apart) or from NodeSource (npm included): ask for the commands.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
for package in "${apt_packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "setup: missing packages: ${missing[*]} (run as root to install them)" >&2
        exit 1
    fi
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# npm packages are pinned in deps/package.json; the stamp holds the manifest they were installed from.
stamp="$here/deps/node_modules/.pelmora-installed"
if ! cmp -s "$here/deps/package.json" "$stamp" 2>/dev/null; then
    echo "setup: installing npm packages"
    (cd "$here/deps" && IBM_TELEMETRY_DISABLED=true npm install --no-audit --no-fund --loglevel=error)
    cp "$here/deps/package.json" "$stamp"
fi
