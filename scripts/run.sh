#!/usr/bin/env bash
# Installs what Fedmir needs, builds it and starts the desktop program on the default facility
# (created on the first start in the user's data folder).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec build/bin/fedmir "$@"
