#!/usr/bin/env bash
# Runs the web build's node tests (tests/node/CMakeLists.txt) from the native CTest. Usage:
# run-node-tests.sh BUILD_WEB_DIR. Exit 77 (CTest's "skipped") when that folder holds no web build.
set -euo pipefail
build="$1"
if [ ! -f "$build/tests/node/CTestTestfile.cmake" ]; then
  echo "no web build in $build (scripts/web.sh makes one): the node tests are skipped"
  exit 77
fi
exec ctest --test-dir "$build" -L node --output-on-failure --no-tests=error
