#!/bin/sh
# The installed program as a user meets it: installed into a scratch prefix, started on a folder of
# camera photos with a fresh home, and driven with real key presses on a virtual X display under a
# window manager (run it through run-with-wm.sh). It picks pictures by mouse and keys in the
# Thumbnails view, renames and comments them one by one, bulk renames them, moves them to another
# folder, quits, and then checks what is on disk.
#   main-rhythm.sh CMAKE BUILD_DIR PHOTOS_TOOL
# Exits 77 (skipped) with the reason when a desktop tool is missing.
set -u
cmake=$1 build=$2 photos=$3

if ! command -v xdotool >/dev/null 2>&1; then
    echo "SKIP: xdotool is not installed (tools/install-deps installs it)"
    exit 77
fi
if [ -z "${DISPLAY:-}" ]; then
    echo "SKIP: no X display: run through run-with-wm.sh"
    exit 77
fi

work=$(mktemp -d)
app=
cleanup() {
    if [ -n "$app" ] && kill -0 "$app" 2>/dev/null; then
        kill "$app" 2>/dev/null
        wait "$app" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
    echo "FAIL: $*"
    if [ -n "$app" ] && kill -0 "$app" 2>/dev/null && command -v xwininfo >/dev/null 2>&1; then
        echo "Windows on screen:"
        xwininfo -root -children | grep '"' | grep -v '"[^"]*": ("openbox"'
    fi
    [ -s "$work/lodrex.log" ] && { echo "Lodrex said:"; cat "$work/lodrex.log"; }
    exit 1
}

# Polls until a command succeeds, for at most $1 seconds.
wait_for() {
    limit=$1
    shift
    tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ $tries -ge $((limit * 20)) ] && return 1
        sleep 0.05
    done
}

# Waits for the window of a title (exact match) to be on screen with the keyboard focus, and prints
# its id. A new window gets the focus from the window manager; one found again is activated.
window() {
    pattern="^$(printf '%s' "$1" | sed 's/[][\.*^$+?(){}|]/\\&/g')\$"
    id=$(timeout 20 xdotool search --sync --onlyvisible --name "$pattern" | head -n 1)
    [ -n "$id" ] || { echo "no window \"$1\"" >&2; return 1; }
    wait_for 5 sh -c "[ \"\$(xdotool getactivewindow 2>/dev/null)\" = $id ]" ||
        timeout 10 xdotool windowactivate --sync "$id" >/dev/null ||
        { echo "window \"$1\" does not get the focus" >&2; return 1; }
    echo "$id"
}

gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
exists() { [ -e "$1" ]; }
missing() { [ ! -e "$1" ]; }

keys() { xdotool key --clearmodifiers --delay 30 "$@"; }
type_text() { xdotool type --clearmodifiers --delay 15 "$1"; }

# Clicks the thumbnail of the n-th photo in the list (the Thumbnails view, all six in sight): the list
# starts below the menu bar and the three rows of folder buttons, each thumbnail in a cell 128 pixels
# high. The point is the middle of the picture, well inside its cell whatever the font's height.
click_thumbnail() { xdotool mousemove --window "$main" 80 $((167 + 128 * ($1 - 1))) click 1; }
# Clicks the middle of the picture shown (which zooms it to 100 %).
click_picture() { xdotool mousemove --window "$main" 700 450 click 1; }

# What a file holds, exactly.
content_is() {
    [ -f "$1" ] || fail "missing: $1"
    [ "$(cat "$1"; printf x)" = "$(printf '%sx' "$2")" ] || fail "$1 holds \"$(cat "$1")\", not \"$2\""
}

# Install as a user would, into a prefix of our own.
"$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install failed"; }
[ -x "$work/prefix/bin/lodrex" ] || fail "the program was not installed"

# A card of camera photos: 3 megapixels each, the date taken and the orientation in EXIF.
pics="$work/Card 07"
dest="$work/Album/Summer trip"
mkdir -p "$pics" "$dest"
"$photos" "$pics" 6 || fail "could not make the photos"
i=1
for f in "$pics"/IMG_100?.JPG; do
    md5sum <"$f" >"$work/photo$i.md5"
    i=$((i + 1))
done

export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
"$work/prefix/bin/lodrex" "$pics" >"$work/lodrex.log" 2>&1 &
app=$!

main=$(window "Lodrex: $pics") || fail "the main window did not open"
# The folder opens in the Thumbnails view with the first photo shown and the list focused; Tab leads
# to the new name, its text selected.

# A click on the second thumbnail shows that photo, and Alt+Down in the list the third: renamed, it
# is the third that changes. Enter in the new-name box renames it (without a comment no comment file
# is written) and shows the next photo, the focus back in the new-name box with its text selected.
click_thumbnail 2
keys alt+Down Tab
type_text "Old mill"
keys Return
wait_for 10 exists "$pics/Old mill.JPG" || fail "the third photo was not renamed"
missing "$pics/IMG_1003.JPG" || fail "not the third photo was renamed: the click or Alt+Down did not show it"

# The rhythm: name, Tab, comment, Tab (to OK), Enter.
type_text "Ridge walk"
keys Tab
type_text "Up on the ridge."
keys Tab Return
wait_for 10 exists "$pics/Ridge walk.txt" || fail "the fourth photo was not renamed"

# Back to the first thumbnail; a click on the picture gives it the focus, and Alt+Down there shows the
# second photo with the focus in the new-name box.
click_thumbnail 1
click_picture
keys alt+Down
type_text "Harbour"
keys Tab
type_text "Boats in the harbour,"
keys Return # a line break inside the comment
type_text "before the storm."
keys Tab Return
wait_for 10 exists "$pics/Harbour.txt" || fail "the second photo was not renamed"
missing "$pics/IMG_1002.JPG" || fail "not the second photo was renamed: Alt+Down on the picture did not show it"

# Alt+Up twice from the new-name box: the first photo.
keys alt+Up alt+Up
type_text "Lake at dawn"
keys Tab
type_text "First light over the lake."
keys Tab Return
wait_for 10 exists "$pics/Lake at dawn.txt" || fail "the first photo was not renamed"

content_is "$pics/Lake at dawn.txt" "First light over the lake."
content_is "$pics/Harbour.txt" "Boats in the harbour,
before the storm."
{ missing "$pics/IMG_1001.JPG" && missing "$pics/Old mill.txt"; } || fail "a renamed photo left a file behind"

# Ctrl+A typed in the new-name box is Checked › Check All; then Checked › Bulk Rename... by keys
# (enabled only with pictures checked), and the run renames all six.
keys ctrl+a
keys alt+c b
window "Bulk Rename" >/dev/null || fail "Bulk Rename did not open"
type_text "Summer <nn> <date:yyyy-MM-dd>"
keys Return
wait_for 20 exists "$pics/Summer 06 2023-07-16.JPG" || fail "the bulk rename did not finish"
wait_for 10 gone "Progress\.\.\." || fail "the progress dialog stays open"
window "Lodrex: $pics" >/dev/null || fail "the main window is not back"

# Checked › Check All, Checked › Move Checked...: the folder dialog takes a typed path.
keys alt+c a
keys alt+c m
window "Select the destination folder:" >/dev/null || fail "the folder dialog did not open"
type_text "$dest"
keys Return
wait_for 20 exists "$dest/Summer 06 2023-07-16.JPG" || fail "the move did not finish"
wait_for 10 gone "Progress\.\.\." || fail "the progress dialog stays open"

# File › Exit; the program ends and writes its settings (the new names only then).
conf="$XDG_CONFIG_HOME/Tamsey/Lodrex.conf"
! grep -q '"Name0"' "$conf" 2>/dev/null || fail "the new names were stored before the window closed"
window "Lodrex: $pics" >/dev/null || fail "the main window is not back"
keys alt+f x
wait_for 15 sh -c "! kill -0 $app 2>/dev/null" || fail "the program did not end after File › Exit"
wait "$app"
status=$?
app=
[ $status -eq 0 ] || fail "the program ended with status $status"

# On disk: every photo moved, renamed in list order with its date taken, its bytes untouched, its
# comment beside it; nothing left in the card's folder.
expected="Summer 01 2023-07-11.JPG
Summer 01 2023-07-11.txt
Summer 02 2023-07-12.JPG
Summer 02 2023-07-12.txt
Summer 03 2023-07-13.JPG
Summer 04 2023-07-14.JPG
Summer 04 2023-07-14.txt
Summer 05 2023-07-15.JPG
Summer 06 2023-07-16.JPG"
actual=$(LC_ALL=C ls -A "$dest")
[ "$actual" = "$expected" ] || fail "the destination holds:
$actual"
[ -z "$(ls -A "$pics")" ] || fail "left behind in the card's folder: $(ls -A "$pics")"
i=1
for f in "$dest"/*.JPG; do
    [ "$(md5sum <"$f")" = "$(cat "$work/photo$i.md5")" ] || fail "$f is not the bytes of photo $i"
    i=$((i + 1))
done
content_is "$dest/Summer 01 2023-07-11.txt" "First light over the lake."
content_is "$dest/Summer 02 2023-07-12.txt" "Boats in the harbour,
before the storm."
content_is "$dest/Summer 04 2023-07-14.txt" "Up on the ridge."

# The settings: the names typed, the pattern, and the window's state.
[ -f "$conf" ] || fail "no settings file at $conf"
for value in '"Name0"="Lake at dawn"' '"Name3"="Old mill"' '"Pattern0"="Summer <nn> <date:yyyy-MM-dd>"' \
    '"Window"="Maximized"'; do
    grep -qxF "$value" "$conf" || fail "the settings file lacks $value:
$(cat "$conf")"
done
echo "PASS: photos picked by click and keys, four renamed and commented, six bulk renamed and moved, settings written"
