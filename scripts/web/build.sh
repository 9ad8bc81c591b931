#!/usr/bin/env bash
# Builds the browser build's page into build/web: installs Debian's emscripten (and the browser
# test's Chromium), builds the libraries from Debian's sources once, then the game. CI=true
# builds it with warnings as errors.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
source scripts/setup.sh
giftpin_install
giftpin_install "${giftpin_web_packages[@]}"
scripts/web/build-deps.sh
source scripts/web/emscripten-env.sh
# Either way the page itself goes to build/web.
if [ "${CI:-}" = "true" ]; then
    giftpin_build web-ci
else
    giftpin_build web build/web-build
fi
