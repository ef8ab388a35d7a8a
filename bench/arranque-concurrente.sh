#!/usr/bin/env bash
# Four workstations (processes) making their first access to a new embedded
# database together, over many rounds (the test suite runs a few): none may
# meet "database is locked". Usage: bench/arranque-concurrente.sh [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
QUENDA_RONDAS_ARRANQUE="${1:-100}" QT_QPA_PLATFORM=offscreen \
  build/tests/test_data --gtest_filter='ArranqueConcurrente.*'
