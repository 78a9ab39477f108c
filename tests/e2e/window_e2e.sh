#!/bin/bash
# End-to-end test of the real program: rx90 runs on its own Xvfb and xdotool works it as a person
# would. It opens a goods database given on the command line, edits a goods row in the grid,
# deletes one (undoing that and deleting it again), inserts one, sorts the grid by a title, finds
# the inserted goods by its barcode and types another over it, saves the tables as a workbook
# through the save dialog, converts them to a goods database through "Конвертувати в BIN"; then it opens a workbook of four sheets,
# edits it, presses Ctrl+S (which asks for a name and whether to replace the workbook), deletes a
# group that goods use, saves again and closes the window; rx90conv then reads the files back.
# Screenshots of the main steps go to the screenshots folder. See README.md.
#
#   window_e2e.sh RX90 RX90CONV HELPER MAKE_REGISTER_FILES SCREENSHOTS_DIR
set -eu

fixtures=$(realpath "$(dirname "$0")/../fixtures")
if [ $# -ne 5 ]; then
    echo "usage: $0 RX90 RX90CONV HELPER MAKE_REGISTER_FILES SCREENSHOTS_DIR" >&2
    exit 2
fi
# Absolute: the program runs in a folder of its own.
rx90=$(realpath "$1")
rx90conv=$(realpath "$2")
helper=$(realpath "$3")
make_register_files=$(realpath "$4")
mkdir -p "$5"
shots=$(realpath "$5")

missing=""
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
if [ -n "$missing" ]; then
    echo "FAIL: missing$missing; install them with ./tools/install-deps.sh" >&2
    exit 1
fi

# The window's size: fixed, so that the helper's layout is the program's.
width=1200
height=900
title="Каса Dorvel RX90"

work=$(mktemp -d "${TMPDIR:-/tmp}/rx90-e2e.XXXXXX")
rm -f "$shots"/*.png
xvfb_pid=""
app_pid=""
cleanup() {
    if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    if [ -n "${RX90_E2E_KEEP:-}" ]; then
        echo "files kept in $work" >&2
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT

step=0
shot() {
    step=$((step + 1))
    import -display "${DISPLAY:-}" -window root "$(printf '%s/%02d-%s.png' "$shots" "$step" "$1")"
}

fail() {
    echo "FAIL: $*" >&2
    shot failure 2>/dev/null || true
    if [ -s "$work/rx90.log" ]; then
        echo "--- rx90's output:" >&2
        cat "$work/rx90.log" >&2
    fi
    exit 1
}

# wait_for SECONDS WHAT COMMAND...: polls the command every 0.1 s until it succeeds.
wait_for() {
    local seconds=$1 what=$2
    shift 2
    local tries=$((seconds * 10))
    while ! "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "timed out after ${seconds} s waiting for $what"
        sleep 0.1
    done
}

# Typing Cyrillic needs xdotool to read its text as UTF-8, and the letters on the keyboard (the
# helper's keymap).
xdo() { LC_ALL=C.UTF-8 xdotool "$@"; }
typed() { xdo type --delay 20 "$1"; }

# Shown top-level windows with exactly this title, but the main window. xdotool's search matches
# the old Latin-1 title property, which Qt fills with other bytes and without the program's name,
# so every named window is compared by its UTF-8 name here.
windows_titled() {
    local id
    for id in $(xdo search --onlyvisible --name '.' 2>/dev/null); do
        [ "$id" != "${main_window:-}" ] || continue
        [ "$(xdo getwindowname "$id" 2>/dev/null)" = "$1" ] && echo "$id"
    done
    return 0
}
has_window() { [ -n "$(windows_titled "$1")" ]; }
no_window() { [ -z "$(windows_titled "$1")" ]; }
# A dialog is ready for keys once it has the keyboard and has painted its text.
ready() {
    local id
    id=$(windows_titled "$1" | head -n 1)
    [ -n "$id" ] && [ "$(xdo getwindowfocus 2>/dev/null)" = "$id" ] || return 1
    local colours
    colours=$(import -display "$DISPLAY" -window "$id" -format '%k' info: 2>/dev/null) || return 1
    [ "${colours:-0}" -gt 8 ]
}
# Qt's own file dialogs are titled "Зберегти файл" and "Відкрити файл", the program's name
# appended.
file_dialog="Зберегти файл — $title"
open_dialog="Відкрити файл — $title"

# click X Y: a left click at a point of the main window.
click() { xdo mousemove --window "$main_window" "$1" "$2" click 1; }
# click_cell ROW COLUMN: a cell of the goods grid scrolled to its first column; ROW counts the
# rows shown from the top.
click_cell() {
    local x_var="GRID_COL$2_X"
    click "${!x_var}" $((GRID_Y + GRID_ROW_H * $1 + GRID_ROW_H / 2))
}

# The window the answer goes to is told by its title; the answer is a key.
answer_box() {
    local name=$1 keys=$2
    wait_for 20 "the message box ($name)" ready "$title"
    shot "$name"
    xdo key "$keys"
    wait_for 20 "the message box ($name) to close" no_window "$title"
}

# file_dialog_answer TITLE NAME PATH: types a full path into the file name field of a file
# dialog (none: takes the name it proposes).
file_dialog_answer() {
    wait_for 20 "the file dialog ($2)" ready "$1"
    shot "$2"
    if [ -n "$3" ]; then
        xdo key ctrl+a
        typed "$3"
    fi
    xdo key Return
    wait_for 20 "the file dialog ($2) to close" no_window "$1"
}
save_dialog() { file_dialog_answer "$file_dialog" "$1" "$2"; }

file_written() { [ -s "$1" ]; }

# More than a few colours in a strip of the grid's first row: its text is painted.
grid_shows_rows() {
    local colours
    colours=$(import -display "$DISPLAY" -window root \
        -crop "600x${GRID_ROW_H}+${GRID_X}+${GRID_Y}" +repage -format '%k' info: 2>/dev/null) ||
        return 1
    [ "${colours:-0}" -gt 8 ]
}

# --- The goods database: 200 goods, 100 groups, 20 discounts ---
"$make_register_files" goods "$work/goods.bin" 200 || fail "make_register_files failed"
mkdir "$work/out"
saved_xls="$work/out/edited.xls"
converted_bin="$work/out/converted.bin"

# --- The display, and a clean user: settings and remembered folders start empty ---
mkdir -p "$work/home/.config" "$work/runtime"
chmod 700 "$work/runtime"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for 20 "Xvfb to start" file_written "$work/display"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY

run_clean() {
    env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
        XDG_RUNTIME_DIR="$work/runtime" LANG=uk_UA.UTF-8 QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=1 "$@"
}

timeout 30 "$helper" keymap || fail "could not put the Cyrillic letters on the keyboard"

# Where the buttons and the grid are: the helper shows the same window at the same size.
run_clean timeout 60 "$helper" layout "$width" "$height" "$work/goods.bin" >"$work/layout" ||
    fail "the layout helper failed"
# shellcheck disable=SC1091
. "$work/layout"

# --- The program, with the database on its command line; its dialogs start in an empty folder ---
cd "$work/out"
run_clean "$rx90" -geometry "${width}x${height}+0+0" "$work/goods.bin" >"$work/rx90.log" 2>&1 &
app_pid=$!
main_window=""
# The window names the file it opened: "goods.bin — Каса Dorvel RX90".
main_title() { xdo getwindowname "$main_window" 2>/dev/null; }
find_main_window() {
    kill -0 "$app_pid" 2>/dev/null || fail "rx90 exited at start"
    main_window=$(windows_titled "goods.bin — $title" | head -n 1)
    [ -n "$main_window" ]
}
wait_for 30 "the main window" find_main_window
wait_for 30 "the goods in the grid" grid_shows_rows
shot opened

# --- Editing: the third goods gets a new name and price; leaving the row posts it ---
# Wherever the grid opens, a click gives it the keyboard and Ctrl+Home goes to the first row.
click_cell 5 1
xdo key ctrl+Home
click_cell 2 1
xdo key End
typed "Сир тестовий Е2Е"
xdo key Return Left Left Left
typed "12,5"
xdo key Return Down
shot edited

# --- Deleting the eighth goods, undoing that, and deleting it again: had Ctrl+Z not brought it
# back as the current row, the second delete would take the ninth goods ---
xdo key Home
click_cell 7 1
xdo key ctrl+Delete
answer_box delete-question Return
# Without a window manager nothing gives the keyboard back to the window when a dialog closes;
# a click does, as it would for a person.
click_cell 7 2
xdo key ctrl+z
shot undone
xdo key ctrl+Delete
answer_box delete-again-question Return
click_cell 7 2

# --- Inserting a goods before the row that took its place; pick lists take their first letter ---
xdo key Home Insert
for value in 7 999 0 4820000009990 А Ш 0 Т 5 "7,25" 2 1234; do
    typed "$value"
    xdo key Tab
done
typed "Новий товар Е2Е"
xdo key Return Up ctrl+End
shot inserted

# --- Sorting by a click on the "Код товару" title, twice: descending. The first row is then the
# goods of the highest code, whose group is typed anew; saving and converting below still write
# the tables as stored. Home first: the grid scrolls back to its first column, where the layout's
# columns are; the clicks are apart, or they would be one double click ---
xdo key Home
click "$GRID_COL1_X" "$HEADER_Y"
sleep 1
click "$GRID_COL1_X" "$HEADER_Y"
xdo key ctrl+Home
typed "42"
xdo key Return Down
shot sorted

# --- Finding the inserted goods by its barcode (Ctrl+F in the barcode column, Enter), then,
# back in the grid, typing a new barcode over the cell found ---
click_cell 0 3
xdo key ctrl+f
typed "4820000009990"
xdo key Return
shot found
xdo key Escape
typed "4820000009991"
xdo key Return Up
shot barcode-typed

# --- Saving as a workbook ---
xdo key ctrl+shift+s
save_dialog save-as-dialog "$saved_xls"
wait_for 30 "the workbook $saved_xls" file_written "$saved_xls"
shot saved

# --- Converting to a goods database; the button may still be off while the save ends ---
opened_convert_dialog() {
    local tries=50
    while [ "$tries" -gt 0 ]; do
        has_window "$file_dialog" && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}
clicks=0
until { click "$BUTTON10_X" "$BUTTON10_Y" && opened_convert_dialog; }; do
    clicks=$((clicks + 1))
    [ "$clicks" -lt 4 ] || fail "\"Конвертувати в BIN\" opened no save dialog"
done
save_dialog convert-dialog "$converted_bin"
answer_box exported-message Return
wait_for 30 "the goods database $converted_bin" file_written "$converted_bin"

# --- A workbook of four sheets, opened with Ctrl+O: nothing to lose, so no question ---
four="$work/out/four.xls"
four_saved="$work/out/four-saved.xls"
cp "$fixtures/goods/lo-goods-four-sheets.xls" "$four"
four_sum=$(md5sum <"$four")
click_cell 0 2
xdo key ctrl+o
file_dialog_answer "$open_dialog" open-dialog "$four"
titled_four() { [ "$(main_title)" = "four.xls — $title" ]; }
wait_for 30 "the window to name four.xls" titled_four
# The window gets the keyboard back as a window manager would give it, and the goods grid has it:
# the first goods gets a new name without a click.
xdo windowfocus --sync "$main_window"
xdo key ctrl+Home End
typed "Молоко змінене"
xdo key Return Down
titled_changed() { [ "$(main_title)" = "four.xls* — $title" ]; }
wait_for 10 "the title to show the change" titled_changed
shot four-edited

# Ctrl+S asks for a name, proposing the workbook's own; the workbook is untouched until the
# user answers, and taking its name asks whether to replace it: No, then another name.
xdo key ctrl+s
wait_for 20 "the save dialog of Ctrl+S" ready "$file_dialog"
[ "$(md5sum <"$four")" = "$four_sum" ] || fail "Ctrl+S wrote $four before the dialog"
file_dialog_answer "$file_dialog" ctrl-s-dialog ""
answer_box replace-question Escape
[ "$(md5sum <"$four")" = "$four_sum" ] || fail "answering No replaced $four"
file_dialog_answer "$file_dialog" ctrl-s-dialog-again "${four_saved%.xls}"
wait_for 30 "the workbook $four_saved" file_written "$four_saved"
[ "$(md5sum <"$four")" = "$four_sum" ] || fail "$four changed"

# Deleting the group the beer is in ("Алкогольні напої", the second): the question counts its
# goods; the groups after it move up and their goods follow.
click "$TAB1_X" "$TAB1_Y"
click "$GROUPS_COL1_X" $((GROUPS_Y + GRID_ROW_H + GRID_ROW_H / 2))
xdo key ctrl+Delete
answer_box delete-used-group Return
click "$GROUPS_COL1_X" $((GROUPS_Y + GRID_ROW_H / 2))
saved_sum=$(md5sum <"$four_saved")
xdo key ctrl+s
resaved() { [ "$(md5sum <"$four_saved")" != "$saved_sum" ]; }
wait_for 30 "Ctrl+S to write $four_saved again" resaved
has_window "$file_dialog" && fail "Ctrl+S asked again for a name chosen before"
shot four-saved

# --- Closing: nothing is left unsaved, so no question ---
shot before-close
timeout 30 "$helper" close "$main_window" || fail "could not ask the window to close"
exited() { ! kill -0 "$app_pid" 2>/dev/null; }
closed_or_asked() { exited || has_window "$title"; }
wait_for 20 "the window to close" closed_or_asked
if ! exited; then
    shot close-question
    fail "closing asked a question although the tables were saved and converted"
fi
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "rx90 exited with status $status"

# --- What was written ---
signature=$(od -An -tx1 -N8 "$saved_xls" | tr -d ' \n')
[ "$signature" = "d0cf11e0a1b11ae1" ] || fail "$saved_xls is no OLE2 file (starts $signature)"

# rx90conv reads and writes numbers with the locale it runs under: the same for every reading.
conv() { LC_ALL=C.UTF-8 "$rx90conv" "$@"; }
conv show "$work/goods.bin" >"$work/before.csv" || fail "rx90conv show goods.bin failed"
conv show "$converted_bin" >"$work/after.csv" || fail "rx90conv show $converted_bin failed"

# The goods rows are "13 fields without commas,NAME". Expected: the third row renamed and
# repriced (typed "12,5" with the decimal comma of uk_UA), the eighth gone, the inserted row
# last (a posted insert goes to the end of the table) with the barcode typed over the one found,
# the goods of the highest code in group 42 (the first row of the grid sorted by code,
# descending), every other line as it was, in the stored order although the grid was sorted.
new_row="7,999,0,4820000009991,А,Штучний,0,0,Товар,5.000,7.25,2,1234,Новий товар Е2Е"
highest=$(awk -F, '/^\[/ { goods = $0 == "[TT]"; n = -1; next }
    goods && ++n > 0 && $2 + 0 > max { max = $2 + 0; code = $2 } END { print code }' \
    "$work/before.csv")
awk -v new_row="$new_row" -v highest="$highest" '
    /^\[/ {
        if ($0 == "[TTGroup]")
            print new_row
        section = $0
        n = -1
        print
        next
    }
    { n++ }
    section == "[TT]" && n == 3 {
        split($0, f, ",")
        $0 = f[1]
        for (i = 2; i <= 13; i++)
            $0 = $0 "," (i == 11 ? "12.50" : f[i])
        $0 = $0 ",Сир тестовий Е2Е"
    }
    section == "[TT]" && n == 8 { next }
    section == "[TT]" && n > 0 && index($0, "," highest ",") > 0 { sub(/^[^,]*/, "42") }
    { print }
' "$work/before.csv" >"$work/expected.csv"
if ! diff -u "$work/expected.csv" "$work/after.csv" >"$work/tables.diff"; then
    cat "$work/tables.diff" >&2
    fail "the converted goods database does not hold the edited tables"
fi

# The workbook holds the same tables, as the texts the grid holds (written under uk_UA: "12,5"):
# the goods sheet has the renamed row, the inserted one, 200 goods and not the deleted one...
conv cells "$saved_xls" >"$work/cells.csv" || fail "rx90conv cells $saved_xls failed"
awk '/^\[/ { sheet = $0; next } sheet == "[Товари]"' "$work/cells.csv" >"$work/goods-sheet.csv"
check_sheet() {
    grep -qE "$1" "$work/goods-sheet.csv" || fail "the workbook's goods sheet has no line like $1"
}
check_sheet '^[0-9]+,3,.*,"12,50?",.*,Сир тестовий Е2Е$'
check_sheet '^7,999,0,4820000009991,А,Штучний,[^,]*,0,Товар,"?5(,000)?"?,"7,25",2,1234,Новий товар Е2Е$'
check_sheet "^42,$highest,"
[ "$(wc -l <"$work/goods-sheet.csv")" -eq 201 ] || fail "the goods sheet does not hold 200 goods"
deleted_code=$(awk -F, '/^\[TT\]$/ { s = 1; n = -1; next } s && ++n == 8 { print $4; exit }' \
    "$work/before.csv")
! grep -q ",$deleted_code," "$work/goods-sheet.csv" ||
    fail "the goods sheet still holds the deleted goods $deleted_code"
# ...and converted under the locale it was written in, it gives the same goods database.
LC_ALL=uk_UA.UTF-8 "$rx90conv" xls2bin "$saved_xls" "$work/from-xls.bin" ||
    fail "the saved workbook does not convert"
conv show "$work/from-xls.bin" >"$work/from-xls.csv"
diff -u "$work/after.csv" "$work/from-xls.csv" >&2 ||
    fail "the saved workbook and the converted goods database differ"

# The four-sheet workbook is as it was; what was saved holds the template's three sheets with the
# edited name, the beer without a group, the services' group moved from 99 to 2, and the groups
# numbered 1 to 3 without "Алкогольні напої".
conv cells "$four" | grep -q '^\[Примітки\]$' || fail "$four lost its fourth sheet"
conv cells "$four_saved" >"$work/four.csv" || fail "rx90conv cells $four_saved failed"
[ "$(grep -c '^\[' "$work/four.csv")" -eq 3 ] || fail "$four_saved does not hold three sheets"
for line in 'Молоко змінене$' '^,25,1,0,Б,Ваговий,' '^2,9999999999999,' '^1,1,0,Напої$' \
    '^2,0,1,Послуги й виплати №1$' '^3,0,0,$'; do
    grep -qE "$line" "$work/four.csv" || fail "$four_saved has no line like $line"
done
! grep -q 'Алкогольні напої' "$work/four.csv" || fail "$four_saved still has the deleted group"
# The goods left without a group are what the conversion points out.
if LC_ALL=uk_UA.UTF-8 "$rx90conv" check "$four_saved" >"$work/check.txt" 2>&1; then
    fail "check passed a workbook with goods without a group"
fi
beer_row=$(awk '/^\[/ { n = 0; next } { n++ } /^,25,1,0,Б,/ { print n; exit }' "$work/four.csv")
grep -q "\"A:$beer_row\"" "$work/check.txt" ||
    fail "check does not name the beer's group cell A:$beer_row: $(cat "$work/check.txt")"

echo "PASS: edited, deleted (undone and deleted again), inserted, sorted, found and retyped," \
    "saved $saved_xls and converted $converted_bin; Ctrl+S asked before replacing $four, and" \
    "the goods followed their groups"
