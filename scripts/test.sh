#!/usr/bin/env bash
# Builds and runs every test, then again under AddressSanitizer and UBSan.
# QUOR_QUICK=1 skips the sanitizer pass.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --test
bash scripts/build.sh build
ctest --test-dir build --output-on-failure -j"$(nproc)"
if [ "${QUOR_QUICK:-0}" != "1" ]; then
  bash scripts/build.sh build-asan -DQUOR_SANITIZE=ON -DQUOR_BUILD_BENCH=OFF
  # Leaks are checked; scripts/lsan.supp lists the third-party ones.
  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp":print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
fi
