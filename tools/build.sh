#!/usr/bin/env bash
# Configures and builds everything in build/. Configuring every time picks up folders
# that have just gained a CMakeLists.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
