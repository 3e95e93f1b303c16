#!/usr/bin/env bash
# The calculator used through a real window on a virtual X display: mouse clicks and typed keys
# from the X server, the app's SDL text input, and the result read from the state the app leaves
# when it quits through its own quit question. Usage: calculator_typing.sh ORVANTA
set -euo pipefail
orvanta=$1
width=720
height=1280
work=$(mktemp -d)
xvfb=""
app=""
cleanup() {
  [[ -n "$app" ]] && kill "$app" 2>/dev/null || true
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Where the controls are at this screen size, from the headless runner along the same path.
cat >"$work/where.txt" <<'SCRIPT'
wait 1.2
click OpeningApp.Button
frames 1
print MainMenuManager.layoutListButtonMainMenu.child[3].screenRect
click MainMenuManager.layoutListButtonMainMenu.child[3]
print CalculatorScheme.infieldUnitPrice.screenRect
print CalculatorScheme.infieldDownpayment.screenRect
print CalculatorScheme.infieldLoanDuration.screenRect
print CalculatorScheme.listToggleInterestCalculate[2].screenRect
toggle CalculatorScheme.listToggleInterestCalculate[2] on
print CalculatorScheme.infieldInterestYear.screenRect
type CalculatorScheme.infieldUnitPrice "1"
type CalculatorScheme.infieldDownpayment "1"
type CalculatorScheme.infieldLoanDuration "1"
type CalculatorScheme.infieldInterestYear "1"
print CalculatorScheme.btnCalculate.screenRect
click CalculatorScheme.btnCalculate
print CalculatorScheme.panelContentResult.child[11].screenRect
click CalculatorScheme.panelContentResult.child[11]
print CalculatorScheme.panelInput.child[11].screenRect
click CalculatorScheme.panelInput.child[11]
key back
print MainMenuManager.btnYesQuitApplication.screenRect
SCRIPT
"$orvanta" --headless --screen ${width}x${height} --script "$work/where.txt" >"$work/where"
# "PATH.screenRect = (x, y, w, h)" in pixels from the bottom left; window points from the top left.
mapfile -t points < <(sed -E 's/.*= \(([^,]+), ([^,]+), ([^,]+), ([^)]+)\)/\1 \2 \3 \4/' "$work/where" |
  awk -v h=$height '{ printf "%d %d\n", $1 + $3 / 2, h - ($2 + $4 / 2) }')
[[ ${#points[@]} -eq 10 ]] || { echo "expected 10 control positions, got:"; cat "$work/where"; exit 1; }

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 ${width}x${height}x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

# System libraries (the session bus) keep allocations to the end; leaks are the headless tests' job.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
  "$orvanta" --screen ${width}x${height} --data-dir "$work/data" --dump "$work/state.json" >"$work/app.log" 2>&1 &
app=$!
window=$(timeout 30 xdotool search --sync --name "Orvanta Selu" | head -1)
xdotool windowmove "$window" 0 0 windowfocus --sync "$window"

click() {  # a control by its index in points
  read -r x y <<<"${points[$1]}"
  xdotool mousemove --window "$window" "$x" "$y" sleep 0.1 click 1 sleep 0.4
}
keys() { xdotool type --delay 60 --window "$window" "$1"; sleep 0.3; }
key() { xdotool key --window "$window" "$1"; sleep 0.3; }

sleep 15  # the opening screen loads the main scene (its pictures take a while to decode) and waits for a tap
xdotool mousemove --window "$window" $((width / 2)) $((height / 2)) click 1
sleep 1.5
click 0                                    # the calculator
click 1; keys 10000000009; key BackSpace   # Backspace edits the focused field
click 2; keys 20
click 3; keys 10
click 4                                    # annuity
click 5; keys 10; key Return
click 6                                    # Calculate
sleep 0.5
click 7; click 8                           # back to the input, back to the menu
key Escape                                 # the quit question
click 9
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "the app did not quit"; cat "$work/app.log"; exit 1; fi
wait "$app" || { echo "the app failed"; cat "$work/app.log"; exit 1; }
app=""

expect() {
  grep -q -- "\"text\": \"$1\"" "$work/state.json" || { echo "no text \"$1\" in the state the app left"; exit 1; }
}
expect 1000000000
expect "Rp. 10.572.059"
expect "Rp. 200.000.000"
echo "typed into the calculator in the window: Rp. 10.572.059 a month"
