#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it on the bundled
# content. The game reads res/ and writes user/ in the repository root.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHARROWTONE_TESTS=OFF -DHARROWTONE_BENCH=OFF
cmake --build build -j"$(nproc)" --target harrowtone
exec ./build/harrowtone "$@"
