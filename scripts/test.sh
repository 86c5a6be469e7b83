#!/usr/bin/env bash
# Installs what Fedmir needs, builds it and runs every test; at the end it prints how long the
# set-up, the build and the tests took (also when a stage failed).
set -euo pipefail
cd "$(dirname "$0")/.."

timings=()
current=""
stage_start=$SECONDS
begin() {
  current=$1
  stage_start=$SECONDS
}
finish() {
  local took=$((SECONDS - stage_start))
  timings+=("$(printf '%-8s %3d min %02d s%s' "$current:" $((took / 60)) $((took % 60)) "${1:-}")")
  current=""
}
report() {
  local status=$?
  [ -n "$current" ] && finish " (failed)"
  echo
  for t in "${timings[@]}"; do echo "$t"; done
  exit $status
}
trap report EXIT

begin "Set-up"
bash scripts/setup.sh
finish
begin "Build"
bash scripts/build.sh
finish
begin "Tests"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 900
# The sending bus again, in a build of its own under ThreadSanitizer.
bash tests/mail/run-tsan.sh
finish
