#!/usr/bin/env bash
# The demo: start the controller simulator on a pseudo-terminal, map it to COM7 in a demo settings file,
# and send one request in every frame layout with the trace on.
set -euo pipefail
BUILD=${1:-build}
BIN="$BUILD/bin"
DEMO="$BUILD/demo"
mkdir -p "$DEMO"
BIN=$(cd "$BIN" && pwd)
DEMO=$(cd "$DEMO" && pwd)
LINK="$DEMO/ttyCC"
CFG="$DEMO/tsk550.cfg"
rm -f "$DEMO/ccsim-state.txt" "$DEMO/ccsim-tcp-state.txt"

# first_line FILE: wait until the simulator has printed where it listens
first_line() {
    for _ in $(seq 1 500); do [ -s "$1" ] && break; sleep 0.01; done
    head -n 1 "$1"
}

"$BIN/ccsim" --link "$LINK" --state "$DEMO/ccsim-state.txt" >"$DEMO/ccsim.out" 2>"$DEMO/ccsim.log" &
SIM=$!
"$BIN/ccsim" --tcp 0 --state "$DEMO/ccsim-tcp-state.txt" >"$DEMO/ccsim-tcp.out" 2>"$DEMO/ccsim-tcp.log" &
SIM_TCP=$!
trap 'kill $SIM $SIM_TCP 2>/dev/null; wait $SIM $SIM_TCP 2>/dev/null || true' EXIT
SLAVE=$(first_line "$DEMO/ccsim.out")
TCP=$(first_line "$DEMO/ccsim-tcp.out")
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

echo "-- over TCP, as through a serial-to-Ethernet converter: a profile from connection.cfg"
# connection.cfg is CP1251 text with CR LF line ends, in the folder the client runs in.
printf 'Контроллер TCP=XPort[5](%s,%s)\r\n' "${TCP%:*}" "${TCP##*:}" | iconv -f UTF-8 -t CP1251 >"$DEMO/connection.cfg"
echo "simulator: $TCP; $DEMO/connection.cfg holds: $(iconv -f CP1251 -t UTF-8 "$DEMO/connection.cfg" | tr -d '\r')"
echo
cd "$DEMO"
cli --connection 'Контроллер TCP' --controller identify
cli --connection 'Контроллер TCP' --controller version
cli --connection 'Контроллер TCP' --controller time
cli --connection 'Контроллер TCP' --controller --trace write 0x30 0 12 34 56
cli --connection 'Контроллер TCP' --controller read 0x30 0
