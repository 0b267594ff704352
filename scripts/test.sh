#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$here/build/test"

"$here/scripts/setup.sh" "$build_dir" -DCMAKE_BUILD_TYPE=Release -DVESKORA_WERROR=ON -DVESKORA_BUILD_TESTS=ON

cd "$build_dir"
ctest --output-on-failure -j "$(nproc)" --timeout 600
