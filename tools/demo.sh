#!/usr/bin/env bash
# The demo: start the controller simulator on a pseudo-terminal, map it to COM7 in a demo settings file,
# and send one request in every frame layout with the trace on.
set -euo pipefail
BUILD=${1:-build}
BIN="$BUILD/bin"
DEMO="$BUILD/demo"
mkdir -p "$DEMO"
LINK="$DEMO/ttyCC"
CFG="$DEMO/tsk550.cfg"

"$BIN/ccsim" --link "$LINK" --state "$DEMO/ccsim-state.txt" >"$DEMO/ccsim.out" 2>"$DEMO/ccsim.log" &
SIM=$!
trap 'kill $SIM 2>/dev/null; wait $SIM 2>/dev/null || true' EXIT
for _ in $(seq 1 200); do [ -s "$DEMO/ccsim.out" ] && break; sleep 0.01; done
SLAVE=$(head -n 1 "$DEMO/ccsim.out")
printf '[ports]\r\nCOM7=%s\r\n' "$LINK" >"$CFG"
echo "simulator: $SLAVE (linked as $LINK), mapped to COM7 in $CFG"
echo

cli() {
    echo "\$ tsk550-cli $*"
    "$BIN/tsk550-cli" --config "$CFG" "$@" || echo "(exit code $?)"
    echo
}

cli ports
echo "-- read parameter 20 (software version) in each frame layout, 9600 baud"
cli --port 'RS232(7,9600)' --addr 5 --trace exchange 03 14 00 00 00
cli --port 'RS232(7,9600)' --sn 12345678 --trace exchange 03 14 00 00 00
cli --port 'RS232(7,9600)' --addr 5 --ext --trace exchange 03 14 00 00 00
cli --port 'RS232(7,9600)' --sn 1234???? --ext --trace exchange 03 14 00 00 00
echo "-- the controller itself (pre-command first), then a write and a read back"
cli --port 'RS232(7,9600)' --addr 5 --controller --trace exchange 03 00 00 00 00
cli --port 'RS232(7,9600)' --addr 5 --trace exchange 10 30 00 DE AD BE EF
cli --port 'RS232(7,9600)' --addr 5 --trace exchange 03 30 00 00 00
echo "-- a device that is not there: address 9, two repeats"
cli --port 'RS232(7,9600,,,,300)' --addr 9 --repeats 2 --trace exchange 03 14 00 00 00
