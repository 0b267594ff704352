#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$here/build/test"

"$here/scripts/setup.sh" "$build_dir" -DCMAKE_BUILD_TYPE=Release -DVESKORA_WERROR=ON -DVESKORA_BUILD_TESTS=ON

# The tests that run on both engines use a private PostgreSQL server, stopped whatever happens.
trap '"$here/scripts/postgresql.sh" stop "$build_dir/postgresql"' EXIT
VESKORA_TEST_POSTGRESQL="$("$here/scripts/postgresql.sh" fresh "$build_dir/postgresql" 55432)"
export VESKORA_TEST_POSTGRESQL

cd "$build_dir"
ctest --output-on-failure -j "$(nproc)" --timeout 600
