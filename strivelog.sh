#!/usr/bin/env bash
# Strivelog's two everyday commands, for a fresh Debian 12 machine as well as a prepared one:
#   ./strivelog.sh run    installs what is missing, builds and starts the program
#   ./strivelog.sh test   installs what is missing, builds and runs every test headless
# Anything else is handed to make after the same set-up (./strivelog.sh bench, ./strivelog.sh tidy).
set -euo pipefail
cd "$(dirname "$0")"

# Everything the build, the tests and the benchmarks need, as Debian packages. locales-all gives the
# tests the comma-decimal locale (de_DE.UTF-8) that the value formats are checked under;
# fonts-urw-base35 gives them Nimbus Sans, one of the fonts Linux desktops use, at which the windows'
# texts are checked to show whole.
PACKAGES=(make cmake g++ qt6-base-dev libgl-dev libxxhash-dev libgtest-dev libgmock-dev libbenchmark-dev
          fontconfig fonts-dejavu-core fonts-liberation fonts-urw-base35 locales-all)

install_missing() {
    local missing=() p
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" = 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

target="${1:-run}"
[ $# -gt 0 ] && shift
install_missing
[ "$target" = deps ] && exit 0
exec make "$target" DEPS_DONE=1 "$@"
