#!/usr/bin/env bash
# The installed game's test (test_installed.py), in the form that
# scripts/package_test.sh calls: installed_program_test.sh PREFIX APP_ID.
# The entry is found under PREFIX by its Exec; APP_ID is not needed.
set -euo pipefail
PYTHONDONTWRITEBYTECODE=1 exec /usr/bin/python3 -m pytest -v -s \
    "$(dirname "$0")/test_installed.py" --prefix "$1"
