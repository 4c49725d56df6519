#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Starts the real program on a private X server, with a keyring of its own, three times:
# as a desktop starts it (it must draw with Qt Quick's software renderer), with OpenGL
# forced, and with the software renderer forced. Each time
# the window's screenshot must show the title bar, the countdown bar, the body, the add
# button and the footer in their colours. A last run without any secure store must show
# the notice that says the list can't be loaded.
#
# Whether OpenGL draws at all on such a server is tried first with an unrelated program
# (glxgears): where it draws nothing, the server is at fault, and the OpenGL case is
# skipped with a message saying so instead of failing on a black window.
#
#   window_test.sh PROGRAM SCREENSHOT_SCRIPT OUTPUT_DIR
set -euo pipefail
program=$1
screenshot=$2
out_dir=$3
mkdir -p "$out_dir"

# In a throwaway session with a Secret Service of its own: the program neither reaches the
# user's keyring nor shows the notice it gives when no store is running.
if [[ -z ${QORU_TEST_HOME:-} ]]; then
  exec "$(dirname "$screenshot")/with-keyring" "$0" "$@"
fi

failures=0

# pixel FILE X Y -> "R G B"
pixel() {
  convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)] %[fx:int(255*p{'"$2,$3"'}.g)] %[fx:int(255*p{'"$2,$3"'}.b)]' info:
}

# expect FILE WHAT X Y HEXCOLOUR: the pixel is that colour, within a few steps per channel.
expect() {
  local file=$1 what=$2 x=$3 y=$4 hex=$5
  read -r r g b <<<"$(pixel "$file" "$x" "$y")"
  local er=$((16#${hex:1:2})) eg=$((16#${hex:3:2})) eb=$((16#${hex:5:2}))
  local d=$(( (r>er ? r-er : er-r) + (g>eg ? g-eg : eg-g) + (b>eb ? b-eb : eb-b) ))
  if (( d > 12 )); then
    echo "FAIL [$label] $what at ($x,$y): got rgb($r,$g,$b), want $hex" >&2
    failures=$((failures + 1))
  else
    echo "ok   [$label] $what"
  fi
}

# expect_orange FILE WHAT X Y: the pixel is orange, allowing for a shadow falling on it.
expect_orange() {
  local file=$1 what=$2 x=$3 y=$4
  read -r r g b <<<"$(pixel "$file" "$x" "$y")"
  if (( r > 180 && r - g > 40 && g - b > 40 )); then
    echo "ok   [$label] $what"
  else
    echo "FAIL [$label] $what at ($x,$y): got rgb($r,$g,$b), want orange" >&2
    failures=$((failures + 1))
  fi
}

# is_black FILE: no pixel of the picture is brighter than black.
is_black() {
  [[ $(convert "$1" -format '%[fx:int(255*maxima)]' info:) == 0 ]]
}

# opengl_draws_on_xvfb: whether glxgears's window on a private Xvfb shows its gears (red,
# green and blue on black); prints why not when it does not.
opengl_draws_on_xvfb() {
  local gears shot=$out_dir/glxgears.png log=$out_dir/glxgears.log
  gears=$(command -v glxgears) || { echo "glxgears is missing (package mesa-utils)"; return 1; }
  "$screenshot" --window --wait 2 --title '^glxgears$' "$shot" "$gears" >/dev/null 2>"$log" ||
    { echo "glxgears drew no window: $(cat "$log")"; return 1; }
  if (( $(convert "$shot" -format '%[fx:int(255*maxima)]' info:) < 64 )); then
    echo "glxgears's window stays black: $(cat "$log")"
    return 1
  fi
}

if opengl_problem=$(opengl_draws_on_xvfb); then
  backends=(chosen opengl software)
  echo "ok   OpenGL draws on Xvfb (glxgears)"
else
  backends=(chosen software)
  echo "SKIP [opengl] OpenGL draws nothing on this machine's Xvfb, whatever the program:" \
    "$opengl_problem"
fi

for backend in "${backends[@]}"; do
  label=$backend
  shot=$out_dir/window-$backend.png
  log=$out_dir/window-$backend.log
  case $backend in
    chosen) run=(env -u QT_QUICK_BACKEND -u QSG_RHI_BACKEND QT_LOGGING_RULES=qt.scenegraph.general=true) ;;
    opengl) run=(env -u QT_QUICK_BACKEND QSG_RHI_BACKEND=opengl) ;;
    software) run=(env -u QSG_RHI_BACKEND QT_QUICK_BACKEND=software) ;;
  esac
  geometry=$("${run[@]}" "$screenshot" --window --wait 3 "$shot" "$program" 2>"$log" | grep '^geometry') \
    || { echo "FAIL [$label] no screenshot" >&2; cat "$log" >&2; failures=$((failures + 1)); continue; }
  # A window nothing was drawn in yet is black. On a loaded machine OpenGL on the CPU can
  # take longer than the wait for its first frame: once more with a longer wait.
  if is_black "$shot"; then
    echo "note [$label] the window was still black after 3 s; waiting 20 s"
    geometry=$("${run[@]}" "$screenshot" --window --wait 20 "$shot" "$program" 2>"$log" | grep '^geometry') \
      || { echo "FAIL [$label] no screenshot" >&2; cat "$log" >&2; failures=$((failures + 1)); continue; }
  fi
  if [[ $backend == chosen ]]; then
    if grep -q 'Loading backend software' "$log" && ! grep -q 'QRhi' "$log"; then
      echo "ok   [$label] software renderer"
    else
      echo "FAIL [$label] Qt Quick did not draw with its software renderer" >&2
      cat "$log" >&2
      failures=$((failures + 1))
    fi
  fi
  read -r _ _ _ width height <<<"$geometry"
  if is_black "$shot"; then
    why="the program drew nothing"
    [[ -n $opengl_problem ]] || why+=", though OpenGL draws on this server"
    echo "FAIL [$label] the window is all black: $why" >&2
    cat "$log" >&2
    failures=$((failures + 1))
    continue
  fi

  expect "$shot" "title bar" 8 8 "#00695C"
  # The bar is never empty, so its left end is always filled.
  expect_orange "$shot" "countdown bar" 3 53
  expect "$shot" "body" 8 $((height / 4)) "#E0F2F1"
  expect "$shot" "footer" 8 $((height - 8)) "#00695C"
  # Off the plus sign, inside the round button, which sits 16 px above the footer.
  expect "$shot" "add button" $((width - 16 - 28 - 14)) $((height - 50 - 16 - 28 - 14)) "#00695C"
done

# Once more without any secure store: the list can't be loaded, and a dark notice above the
# footer says so.
label="no store"
shot=$out_dir/window-no-store.png
log=$out_dir/window-no-store.log
geometry=$(env -u QT_QUICK_BACKEND -u QSG_RHI_BACKEND \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$QORU_TEST_HOME/no-bus" \
    "$screenshot" --window --wait 3 "$shot" "$program" 2>"$log" | grep '^geometry') \
  || { echo "FAIL [$label] no screenshot" >&2; cat "$log" >&2; exit 1; }
read -r _ _ _ width height <<<"$geometry"
expect "$shot" "storage notice" 8 $((height - 50 - 8)) "#323232"
# The round button sits 16 px above the notice, whose height follows its text: somewhere
# in the column off the plus sign, above the notice, the button's teal shows.
# (The column is read whole first: grep -q leaving early would fail the pipe.)
column=$(convert "$shot" -crop "1x300+$((width - 16 - 28 - 14))+$((height - 50 - 300))" txt:-)
if grep -qi '#00695C' <<<"$column"; then
  echo "ok   [$label] add button"
else
  echo "FAIL [$label] add button: no teal above the notice" >&2
  failures=$((failures + 1))
fi

exit $(( failures > 0 ))
