#!/usr/bin/env bash
# Builds the libraries of the browser build for Emscripten from Debian's source packages:
# SDL2, FreeType, SDL2_ttf, SDL2_image (SVG and PNG only), SDL2_mixer (WAVE only, the game
# synthesises its sounds), Box2D and nlohmann/json. Emscripten's own ports would download from
# the internet; these come from the same archive as the desktop build's packages.
# Usage: build-deps.sh [DIR]   (default build/web-deps)
# Installs into DIR/prefix; a library whose source and options are unchanged is not rebuilt.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
dir=${1:-$root/build/web-deps}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
prefix=$dir/prefix
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)} # as cmake --build does for the game

source "$here/emscripten-env.sh"

"$here/fetch-sources.sh" "$dir" libsdl2 freetype libsdl2-ttf libsdl2-image libsdl2-mixer box2d \
    nlohmann-json3

# Builds one source package with CMake for Emscripten and installs it into the prefix.
# Usage: build PACKAGE [CMAKE OPTION...]
build() {
    local pkg=$1
    shift
    local src=$dir/src/$pkg build=$dir/build/$pkg
    local stamp=$prefix/.built-$pkg
    local patch=$here/patches/$pkg.patch wanted
    if [ -f "$patch" ] && [ ! -f "$src/.patched" ]; then
        patch -d "$src" -p1 --forward --quiet <"$patch"
        sha256sum <"$patch" >"$src/.patched"
    fi
    wanted="$(cat "$src/.unpacked" "$src/.patched" 2>/dev/null) $* $(emcc --version | sed -n 1p)"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
        return 0
    fi
    echo "web: building $pkg for Emscripten" >&2
    rm -rf "$build"
    mkdir -p "$dir/build"
    emcmake cmake -S "$src" -B "$build" -G Ninja -Wno-dev \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_POSITION_INDEPENDENT_CODE=OFF \
        "$@" >"$build.log" 2>&1 || { tail -n 40 "$build.log" >&2; return 1; }
    cmake --build "$build" -j "$jobs" >>"$build.log" 2>&1 || { tail -n 40 "$build.log" >&2; return 1; }
    cmake --install "$build" >>"$build.log" 2>&1 || { tail -n 40 "$build.log" >&2; return 1; }
    printf '%s' "$wanted" >"$stamp"
}

mkdir -p "$prefix"
build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
build libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
build libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON
build box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
build nlohmann-json3 -DJSON_BuildTests=OFF -DJSON_Install=ON
