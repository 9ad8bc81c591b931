# Environment for Debian's emscripten; sourced by the web build scripts.
# Debian's emscripten runs its JavaScript tools with the node first on PATH, which finds the
# Debian packaged modules (acorn) only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if ! command -v emcmake >/dev/null; then
    echo "web: emscripten is not installed (scripts/setup.sh installs it with the web packages)" >&2
    return 1
fi
