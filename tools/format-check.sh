#!/bin/sh
# Fails unless every C++ source is laid out as .clang-format has it.
set -e
cd "$(dirname "$0")/.."
git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
    'fuzz/*.cpp' 'fuzz/*.h' 'tools/*.cpp' 'tools/*.h' | xargs -0 -r clang-format --dry-run --Werror
