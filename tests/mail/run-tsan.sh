#!/usr/bin/env bash
# Builds the bus test (with only the libraries it needs) under ThreadSanitizer in a build
# folder of its own and runs it. Usage: tests/mail/run-tsan.sh [BUILD_FOLDER]
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build-tsan}"

# Line tables only (-g1): enough for the race reports' stacks, far quicker to build than -g.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer -g1" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" --target mail_tests

# The test starts its SMTP server with QProcess; the child only executes the interpreter.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 die_after_fork=0 ${TSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen
cd "$build/tests"
# Some kernels place mappings where this ThreadSanitizer does not expect them; running
# without address randomisation avoids that.
if command -v setarch >/dev/null 2>&1; then
    exec setarch "$(uname -m)" -R ./mail_tests test_smtpbus
fi
exec ./mail_tests test_smtpbus
