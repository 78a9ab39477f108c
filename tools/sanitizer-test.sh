#!/bin/sh
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize and runs
# the whole test suite there. A sanitizer report fails the test that caused it.
set -e
cd "$(dirname "$0")/.."
cmake -S . -B build-sanitize -G Ninja -DRX90_SANITIZE=ON -DRX90_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-sanitize
# The system libraries carry no frame pointers: the slow unwinder sees their leaks' frames.
ASAN_OPTIONS=fast_unwind_on_malloc=0:malloc_context_size=10:detect_stack_use_after_return=0 \
LSAN_OPTIONS=suppressions=$(pwd)/tools/sanitizer.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure
