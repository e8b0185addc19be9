#!/usr/bin/env bash
# Debian packages the build, the program and the tests need.
QM57_PACKAGES="build-essential cmake ninja-build pkg-config libncurses-dev libsodium-dev \
libsqlite3-dev nlohmann-json3-dev libtomlplusplus-dev libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev tmux zsh ncurses-term python3"

qm57_install_deps() {
    local missing=()
    for p in $QM57_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
    else
        echo "Please install: sudo apt-get install ${missing[*]}" >&2
        return 1
    fi
}
