# Shared set-up for ./play, ./test and ./package: install what the build needs, then configure and build.
# Sourced, not run; expects GIFTPIN_PRESET to name a CMake preset.

giftpin_packages=(
    build-essential cmake ninja-build pkg-config
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
    libbox2d-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
    libfontconfig-dev fonts-dejavu-core xvfb xauth
)

# The fuzz targets (scripts/fuzz.sh): clang and its libFuzzer; installed only when asked for.
giftpin_fuzz_packages=(clang libclang-rt-14-dev)

# The browser build (./play --web) and its test in a real browser; installed only when asked for.
giftpin_web_packages=(emscripten node-acorn dpkg-dev python3 chromium python3-websocket)

# The package's install test (.ci/package-test): a fresh Debian root and the validators.
giftpin_package_test_packages=(debootstrap desktop-file-utils appstream)

giftpin_missing_packages() {
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            printf '%s\n' "$pkg"
        fi
    done
}

# Installs the packages named, or else the ones every build needs.
giftpin_install() {
    local missing
    [ "$#" -eq 0 ] && set -- "${giftpin_packages[@]}"
    mapfile -t missing < <(giftpin_missing_packages "$@")
    [ "${#missing[@]}" -eq 0 ] && return 0
    echo "giftpin: installing ${missing[*]}" >&2
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "giftpin: need root or sudo to install: ${missing[*]}" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q || return 1
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# What a configure depends on beyond what the build itself watches: a preset's cache variables
# reach an existing build folder only when configure runs again.
giftpin_configure_inputs() {
    find CMakePresets.json CMakeLists.txt cmake -type f -print0 2>/dev/null | sort -z |
        xargs -0 sha256sum | sha256sum
}

# Configures (when needed) and builds a preset. Usage: giftpin_build PRESET [BINARY_DIR]
# BINARY_DIR is the preset's binaryDir when that is not build/PRESET.
giftpin_build() {
    local preset=$1 dir=${2:-build/$1} inputs
    local stamp="$dir/giftpin-configure.stamp"
    inputs=$(giftpin_configure_inputs)
    if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$inputs" ]; then
        cmake --preset "$preset" >&2 || return 1
        printf '%s\n' "$inputs" >"$stamp"
    fi
    cmake --build --preset "$preset" >&2
}
