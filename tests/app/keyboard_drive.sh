#!/bin/bash
# Drives the program from the keyboard for keyboard_test.cpp: TAVEX, INI, SHEET and LOG name the
# program, its settings file, the sheet to open and save, and the program's output.
set -u
wait_window() {
  for _ in $(seq 300); do
    if xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; then
      [ "${2:-}" = gone ] || return 0
    else
      [ "${2:-}" = gone ] && return 0
    fi
    sleep 0.1
  done
  echo "timeout waiting for '$1' ${2:-}" >&2
  return 1
}
openbox >/dev/null 2>&1 &
OPENBOX=$!
# The window manager is ready once it names itself on the root window.
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
QT_QPA_PLATFORM=xcb "$TAVEX" "-ini:$INI" "$SHEET" >"$LOG" 2>&1 &
PID=$!
trap 'kill $PID $OPENBOX 2>/dev/null' EXIT
wait_window 'sheet.xtv' || exit 1
sleep 1
# The user clicks the program once to give it the keyboard; from here on only keys.
W=$(xdotool search --onlyvisible --name 'sheet.xtv' | head -1)
xdotool windowactivate --sync "$W" 2>/dev/null || xdotool windowfocus --sync "$W"
sleep 0.5
step() {
  xdotool key --clearmodifiers "$1"
  wait_window "$2" || exit 1
  sleep 0.5
  xdotool key --clearmodifiers Return
  wait_window "$2" gone || exit 1
  sleep 0.5
}
step ctrl+d 'Create new chart'
step ctrl+x 'Create X axis'
step ctrl+y 'Create Y axis'
before=$(stat -c %Y.%s "$SHEET")
xdotool key --clearmodifiers F2
for _ in $(seq 100);
do
  [ "$(stat -c %Y.%s "$SHEET")" != "$before" ] && exit 0
  sleep 0.1
done
echo "not saved" >&2
exit 1
