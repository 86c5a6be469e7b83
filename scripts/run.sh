#!/usr/bin/env bash
# Installs what Fedmir needs, builds it and starts the desktop program on the default facility
# (created, with demo data, on the first start in the user's data folder).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
# A new installation gets a demo kindergarten in its default facility, so there is something
# real to look at; a facility that already has children is left as it is.
build/bin/fedmir-cli demo-data --children 60 --if-empty
exec build/bin/fedmir "$@"
