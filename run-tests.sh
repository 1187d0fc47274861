#!/usr/bin/env bash
# Builds Quillmere and runs every test (PostgreSQL and the ODBC drivers included:
# the tests start their own throw-away server on loopback).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
bash "$root/tools/configure-build.sh"
cd "$root/build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
