#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a C++ source differs from what clang-format makes of it
# (.clang-format holds the layout). CI runs it before the tests; to mend a
# file, run clang-format -i on it.
set -euo pipefail
cd "$(dirname "$0")/.."

git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "clang-format: every C++ source is formatted"
