#!/usr/bin/env bash
# The demo in a real X window under Xvfb, driven by real key presses through xdotool (XTEST):
#  1. the interactive walk: holding W moves the camera forward (its printed position shows it),
#     F12 writes a screenshot, Escape ends the demo with exit code 0;
#  2. --choose: the selection dialog comes up three times (adapter, device, mode) and each
#     Enter in the dialog window confirms one step; only then does the demo start and finish.
# Usage: xvfb_demo.sh DEMO WORKDIR [INPUT], INPUT the input source the demo must report
# ("qKeyboard/qMouse"). Exits 77 (skipped) when xvfb-run or xdotool is missing.
set -u
demo=$1
work=$2
input=${3:-}

if [ -z "${QDEMO_UNDER_XVFB:-}" ]; then
    for tool in xvfb-run xdotool; do
        if ! command -v "$tool" >/dev/null; then
            echo "skipped: $tool is not installed"
            exit 77
        fi
    done
    export QDEMO_UNDER_XVFB=1
    exec timeout 200 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

# A real display: neither the test runner's headless switch nor its off-screen video driver.
unset QUARN_HEADLESS SDL_VIDEODRIVER
# In a sanitizer build: the display libraries' own leaks are not the demo's.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan_display.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1

pid=""
fail() {
    echo "FAIL: $*"
    for f in *.out *.err; do
        [ -f "$f" ] && { echo "--- $f"; cat "$f"; }
    done
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    exit 1
}

# wait_for FILE REGEX SECONDS: until a line of FILE matches.
wait_for() {
    local i
    for ((i = 0; i < $3 * 10; ++i)); do
        grep -qE "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# finish SECONDS: waits for the demo to end by itself; answers its exit code.
finish() {
    local i
    for ((i = 0; i < $1 * 10; ++i)); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            return $?
        fi
        sleep 0.1
    done
    kill "$pid" 2>/dev/null
    wait "$pid"
    return 124
}

# Every xdotool call under a time-out of its own: a --sync that never sees its event must not
# hang the test.
x() { timeout 10 xdotool "$@"; }

last_z() { grep -E '^camera: ' walk.out | tail -1 | awk '{print $4}'; }

# ---- 1. The walk ------------------------------------------------------------------------------
timeout -k 5 90 "$demo" >walk.out 2>walk.err &
pid=$!
wait_for walk.out '^camera: ' 30 || fail "the demo did not start its walk"
grep -q 'interactive walk' walk.out || fail "with a display the demo should walk interactively"
if [ -n "$input" ]; then
    grep -qF "input: $input" walk.out || fail "the keys should come through $input"
fi
# The windowing layer may replace its X window while the device starts: look it up again
# until one takes the focus.
focused=""
for ((i = 0; i < 20; ++i)); do
    for window in $(x search --onlyvisible --name '^Quarn 4D demo$' 2>/dev/null); do
        if x windowfocus --sync "$window" 2>/dev/null; then
            focused=$window
            break 2
        fi
    done
    sleep 0.25
done
[ -n "$focused" ] || fail "cannot focus a window named 'Quarn 4D demo'"
sleep 0.5
z0=$(last_z)
x keydown w
sleep 1.5
x keyup w
sleep 0.8
z1=$(last_z)
awk -v a="$z0" -v b="$z1" 'BEGIN { exit !(b > a + 1.0) }' ||
    fail "holding W should move the camera forward (z from $z0 to $z1)"
# F12: a screenshot of the window's frame through the device manager.
x key F12
wait_for walk.out '^screenshot: ' 10 || fail "F12 should take a screenshot"
shot=$(grep '^screenshot: ' walk.out | head -1 | cut -d' ' -f2-)
[ -s "$shot" ] || fail "the screenshot $shot was not written"
x keydown Escape
sleep 0.3
x keyup Escape
finish 20
code=$?
[ "$code" -eq 0 ] || fail "Escape should end the demo with 0, got $code"
grep -q '(final)' walk.out || fail "no final position after Escape"
echo "walk: W moved the camera from z $z0 to $z1, F12 wrote $shot, Escape ended the demo"

# ---- 2. The selection dialog ----------------------------------------------------------------
pid=""
timeout -k 5 90 "$demo" --choose --frames 5 --shots 1 >choose.out 2>choose.err &
pid=$!
demo_window=$(x search --sync --name '^Quarn 4D demo$' | head -1)
previous=""
for step in adapter device mode; do
    # Each run of the dialog is a new window that takes the keyboard focus.
    dialog=""
    for ((i = 0; i < 200; ++i)); do
        focus=$(x getwindowfocus 2>/dev/null)
        if [ -n "$focus" ] && [ "$focus" != "$demo_window" ] && [ "$focus" != "$previous" ] &&
            [ "$(x getwindowname "$focus" 2>/dev/null)" != "Quarn 4D demo" ] &&
            x search --onlyvisible --name '' 2>/dev/null | grep -qx "$focus"; then
            dialog=$focus
            break
        fi
        sleep 0.1
    done
    [ -n "$dialog" ] || fail "no dialog window for the $step step"
    grep -q '^device: ' choose.out && fail "the device came before the $step step was confirmed"
    sleep 0.3
    x key Return
    previous=$dialog
done
wait_for choose.out '^device: ' 20 || fail "three Enter presses should finish the dialog"
finish 60
code=$?
[ "$code" -eq 0 ] || fail "the chosen device's run should end with 0, got $code"
grep -q 'summary: 5 frames' choose.out || fail "no summary after the dialog"
echo "choose: three Enter presses in the dialog, then $(grep '^device: ' choose.out)"
exit 0
