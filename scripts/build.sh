#!/usr/bin/env bash
# Configures (once) and builds Fedmir into ./build. Used by run.sh and test.sh.
# FEDMIR_BUILD_TYPE=RelWithDebInfo configures a new build folder with debug information.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
# Compiler-cache hits whatever folder the tree was cloned into (CI builds a fresh clone), also for
# sources compiled with a precompiled header.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${FEDMIR_BUILD_TYPE:-Release}"
fi
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
