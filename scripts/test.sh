#!/usr/bin/env bash
# Installs what Fedmir needs, builds it and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 900
# The sending bus again, in a build of its own under ThreadSanitizer.
bash tests/mail/run-tsan.sh
