#!/usr/bin/env bash
# Builds everything in Debug with AddressSanitizer and UndefinedBehaviorSanitizer and runs every
# test under them; the first finding stops its test with an error.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$here/build/sanitize"

"$here/scripts/setup.sh" "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DVESKORA_WERROR=ON -DVESKORA_BUILD_TESTS=ON \
    -DVESKORA_SANITIZE=ON

export ASAN_OPTIONS="abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:suppressions=$here/scripts/sanitizers/asan.supp"
export LSAN_OPTIONS="suppressions=$here/scripts/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# The tests that run on both engines use a private PostgreSQL server, stopped whatever happens.
trap '"$here/scripts/postgresql.sh" stop "$build_dir/postgresql"' EXIT
VESKORA_TEST_POSTGRESQL="$("$here/scripts/postgresql.sh" fresh "$build_dir/postgresql" 55433)"
export VESKORA_TEST_POSTGRESQL

cd "$build_dir"
ctest --output-on-failure -j "$(nproc)" --timeout 900
