#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it on the bundled
# content. The game reads res/ and writes user/ in the repository root.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash tools/install-deps.sh
# In batches of files, which takes about half the processor time (see the top
# CMakeLists.txt).
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHARROWTONE_TESTS=OFF -DHARROWTONE_BENCH=OFF \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16
cmake --build build -j"$(nproc)" --target harrowtone
exec ./build/harrowtone "$@"
