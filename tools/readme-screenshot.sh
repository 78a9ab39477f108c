#!/bin/sh
# Makes docs/window.png, the README's picture of the window, from the screenshot that the
# end-to-end test takes once the window has opened a goods database (tests/e2e, run under Xvfb):
# the window cut out of the screen and scaled down, in few colours, to stay small.
#
#   tools/readme-screenshot.sh [BUILD_DIR]      (default: build; runs WindowEndToEnd there)
set -e
cd "$(dirname "$0")/.."
build=${1:-build}
ctest --test-dir "$build" -R '^WindowEndToEnd$' --output-on-failure
# The test's window is 1200x900 at the screen's top left corner.
convert "$build/tests/e2e-screenshots/01-opened.png" -crop 1200x900+0+0 +repage \
    -resize 800x -colors 64 -strip docs/window.png
echo "docs/window.png: $(wc -c <docs/window.png) bytes"
