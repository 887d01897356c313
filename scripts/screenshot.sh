#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of the real window for the README: the project page with one photo
# previewed, and the log page after a run; the same window and the output settings
# dialog in German and Japanese; and the window in a dark theme (Adwaita-Dark). Makes a
# few sample photos, starts the program under Xvfb with them on its command line and
# its own settings file, and saves
#   docs/screenshot-project.png        docs/screenshot-log.png
#   docs/screenshot-project-de.png     docs/screenshot-settings-de.png
#   docs/screenshot-project-ja.png     docs/screenshot-settings-ja.png
#   docs/screenshot-project-dark.png   docs/screenshot-log-dark.png
# Needs the Debian packages xvfb, xauth, xdotool, imagemagick and openbox, a built
# build/tessarine (cmake --build build --target tessarine), and for the Japanese and
# dark pictures fonts-noto-cjk and adwaita-qt6 (without them those pictures are skipped).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
program="$root/build/tessarine"
[ -x "$program" ] || { echo "screenshot.sh: build/tessarine is missing; build it first" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
wm_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# --- sample photos: gradients and shapes, a few sizes
photos="$work/Holiday photos"
mkdir -p "$photos"
convert -size 1600x1200 gradient:'#1e5799'-'#f0c27b' \
    -fill '#2d6a4f' -draw 'polygon 0,1200 0,820 420,640 860,900 1250,700 1600,860 1600,1200' \
    -fill '#ffe8a3' -draw 'circle 1180,330 1180,430' -quality 90 "$photos/Beach at dusk.jpg"
convert -size 1200x1600 gradient:'#0b486b'-'#f56217' -fill '#ffffffaa' \
    -draw 'circle 600,500 600,760' -quality 90 "$photos/Lighthouse.jpg"
convert -size 2048x1536 plasma:'#88c'-'#363' -blur 0x2 -quality 88 "$photos/Forest path.jpg"
convert -size 800x600 gradient:'#dfe9f3'-'#8e9eab' -fill '#c0392b' \
    -draw 'rectangle 300,200 500,450' "$photos/Red door.png"
convert -size 1024x768 radial-gradient:'#fceabb'-'#f8b500' "$photos/Sunflower.png"

out="$work/My photos"
config="$work/config"
mkdir -p "$config/tessarine"
cat > "$config/tessarine/tessarine.ini" <<INI
[General]
Output=$out
Resize=1
ResizeItem=6
Convert=1
ConvertItem=0
Update=0
INI

# A runtime folder of its own: a window of the user's that already runs must not take
# the sample photos over the single-instance hand-over.
mkdir -m 700 "$work/runtime"
export XDG_CONFIG_HOME="$config" HOME="$work" XDG_RUNTIME_DIR="$work/runtime"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
# A window manager draws the title bar and frame a user sees.
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
sleep 0.5

# The whole screen, trimmed to the window and its frame (the root is plain black).
shoot() { import -window root png:- | convert png:- -trim +repage "$1"; }
mkdir -p docs

# One window: LANGUAGE and QT_STYLE_OVERRIDE as given, the first row at height $3; waits until it shows and is in
# place, previews the first photo. Sets $window.
start_window() {
    LANGUAGE="$1" QT_STYLE_OVERRIDE="$2" QT_QPA_PLATFORM=xcb "$program" "$photos" >/dev/null 2>&1 &
    app_pid=$!
    window=
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name '^Corvisk Tessarine$' 2>/dev/null | head -1 || true)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "screenshot.sh: the window did not appear" >&2; exit 1; }
    sleep 1.5   # the command-line intake and the first paint
    xdotool windowmove "$window" 40 60
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    sleep 0.3
    # The first row of the list (its height depends on the font and the style): a click
    # on it previews it.
    xdotool mousemove --window "$window" 120 "$3" click 1
    sleep 1.5
}

stop_window() {
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=
    sleep 0.3
}

# The project page, then F9: a run of the five photos and the log page after it.
project_and_log() {
    shoot "docs/screenshot-project$1.png"
    xdotool key --window "$window" F9
    sleep 4
    shoot "docs/screenshot-log$1.png"
}

# The project page and, over it, the output settings dialog (F10).
project_and_settings() {
    shoot "docs/screenshot-project$1.png"
    xdotool key --window "$window" F10
    sleep 1
    dialog=$(xdotool getactivewindow)
    import -window "$dialog" -frame "docs/screenshot-settings$1.png" 2>/dev/null ||
        import -window "$dialog" "docs/screenshot-settings$1.png"
    xdotool key Escape 2>/dev/null || true
}

start_window en "" 82
project_and_log ""
stop_window
saved="docs/screenshot-project.png docs/screenshot-log.png"

languages=de
fc-list :lang=ja | grep -q . && languages="de ja" || echo "screenshot.sh: no Japanese font (fonts-noto-cjk): Japanese skipped" >&2
for lang in $languages; do
    row=82
    [ "$lang" = ja ] && row=104
    start_window "$lang" "" "$row"
    project_and_settings "-$lang"
    stop_window
    saved="$saved docs/screenshot-project-$lang.png docs/screenshot-settings-$lang.png"
done

if [ -e /usr/lib/x86_64-linux-gnu/qt6/plugins/styles/adwaita.so ]; then
    start_window en Adwaita-Dark 104
    project_and_log "-dark"
    stop_window
    saved="$saved docs/screenshot-project-dark.png docs/screenshot-log-dark.png"
else
    echo "screenshot.sh: no Adwaita-Dark style (adwaita-qt6): the dark pictures skipped" >&2
fi
echo "saved $saved"
