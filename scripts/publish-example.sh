#!/usr/bin/env bash
# Builds quorhost and the plug-in and runs them on the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh build
build/bin/quorhost --version
build/bin/quorhost --help
# The test-mode driver arrives with the run engine; until then the launch
# reports cleanly that it is not available.
build/bin/quorhost run RunTestMode "FileName=examples/component-system/Component Record/|TargetDirectory=published/" || true
