#!/usr/bin/env bash
# The desktop entry passes the desktop's own validator (skipped where it is not installed).
set -euo pipefail
command -v desktop-file-validate >/dev/null || { echo "desktop-file-validate missing: skipped"; exit 77; }
desktop-file-validate "$1"
grep -q '^Categories=Game;ActionGame;$' "$1"
grep -q '^Exec=dayfall$' "$1"
