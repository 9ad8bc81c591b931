#!/usr/bin/env bash
# ./play --web [--host HOST] [--port PORT]: builds the page and serves it until stopped.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
scripts/web/build.sh
exec python3 scripts/web/serve.py build/web "$@"
