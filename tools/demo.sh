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

echo
echo "-- the controller search: five devices on one RS-485 line (COM8, 9600 baud). Replies of several devices"
echo "   to one probe arrive garbled together; a position is refined only where they collided"
"$BIN/ccsim" --link "$DEMO/ttyBUS" --bus 12345678,12399999,34567890,50000001,50000002 \
    >"$DEMO/ccsim-bus.out" 2>"$DEMO/ccsim-bus.log" &
SIM_BUS=$!
trap 'kill $SIM $SIM_TCP $SIM_BUS 2>/dev/null; wait $SIM $SIM_TCP $SIM_BUS 2>/dev/null || true' EXIT
first_line "$DEMO/ccsim-bus.out" >/dev/null
printf '[ports]\r\nCOM7=%s\r\nCOM8=%s\r\n' "$LINK" "$DEMO/ttyBUS" >"$CFG"
cli --profile 'Шина=RS485[0,0,????????,0](8,9600,,,,100)' search --timeout 100
cli --profile 'Шина=RS485[0,0,????????,0](8,9600,,,,100)' search --low 5 --high 5 --count 1

echo "-- a dial-up modem: the simulated Hayes modem on its own pseudo-terminal as COM9, the controller at the"
echo "   far end of the call (init, dial, identify through the call, then +++ and ATH on close)"
"$BIN/ccsim" --modem --link "$DEMO/ttyModem" --verbose >"$DEMO/ccsim-modem.out" 2>"$DEMO/ccsim-modem.log" &
SIM_MODEM=$!
# The seat selection finds the bench's control program by a socket in the runtime folder.
XDG_RUNTIME_DIR=$(mktemp -d /tmp/tsk550-demo-XXXXXX)
export XDG_RUNTIME_DIR
"$BIN/ccsim" --bench 41003:42000 --bench 0:43000 --bench-control 'Стенд CLOU' >"$DEMO/ccsim-bench.out" \
    2>"$DEMO/ccsim-bench.log" &
SIM_BENCH=$!
trap 'kill $SIM $SIM_TCP $SIM_BUS $SIM_MODEM $SIM_BENCH 2>/dev/null
      wait $SIM $SIM_TCP $SIM_BUS $SIM_MODEM $SIM_BENCH 2>/dev/null || true; rm -rf "$XDG_RUNTIME_DIR"' EXIT
first_line "$DEMO/ccsim-modem.out" >/dev/null
# The settings file is CP1251 text, like every file the program reads.
printf '[ports]\r\nCOM7=%s\r\nCOM8=%s\r\nCOM9=%s\r\n[common]\r\nclou_title=Стенд CLOU\r\n' "$LINK" \
    "$DEMO/ttyBUS" "$DEMO/ttyModem" |
    iconv -f UTF-8 -t CP1251 >"$CFG"
printf '[clou]\r\nserver_ip_adr=127.0.0.1\r\nserver_port=41003\r\nbind_port=42000\r\n' >>"$CFG"
printf 'server_ip_adr2=127.0.0.1\r\nserver_port2=0\r\nbind_port2=43000\r\n' >>"$CFG"
# A name before the type: the init string's "=" would otherwise be taken for the end of a name.
cli --profile 'Линия=Модем[5](T5551234,9,S12=10)' --controller --trace identify
echo "modem side:"
sed -n 's/^ *modem: /    /p' "$DEMO/ccsim-modem.log"
echo

echo "-- a test bench: two seat servers on 127.0.0.1 (41003 with bind port 42000; one port per seat from"
echo "   43000) and the bench's control program 'Стенд CLOU'; each seat's meter has its own serial number"
for _ in $(seq 1 500); do [ "$(wc -l <"$DEMO/ccsim-bench.out")" -ge 3 ] && break; sleep 0.01; done
sed 's/^/    /' "$DEMO/ccsim-bench.out"
printf 'CLOU_3=CLOU[0,0,10000003,0](3)\r\nCLOU_35=CLOU[0,0,20000003,0](35)\r\n' | iconv -f UTF-8 -t CP1251 >"$DEMO/connection.cfg"
cli --connection CLOU_3 --trace identify
cli --connection CLOU_35 --trace identify

echo
echo "-- the desktop program: a macro run in batch mode (no window) against the simulator on COM7"
# Macros, like connection.cfg, are CP1251 text with CR LF line ends.
printf 'Контроллер COM7=RS232[5](7)\r\n' | iconv -f UTF-8 -t CP1251 >"$DEMO/connection.cfg"
rm -f "$DEMO"/report*.pdf "$DEMO"/archive*.txt "$DEMO"/config.txt
printf '%s\r\n' \
    '// identity, both archives and the configuration: read, saved and printed' \
    'ReadHash' \
    'SelectPage(Архив 2)' 'Read' 'SaveToFile(archive2.txt)' 'PrintTable' \
    'SelectPage(Архив 3)' 'Read' 'SaveToFile(archive3.txt)' 'PrintTable' \
    'SelectPage(Конфигурация)' 'Read' 'SaveToFile(config.txt)' 'PrintTable' \
    'Statistics' | iconv -f UTF-8 -t CP1251 >"$DEMO/demo.kzm"
echo "\$ tsk550 --config $CFG --batch --print-to report.pdf demo.kzm"
echo "$(iconv -f CP1251 -t UTF-8 "$DEMO/demo.kzm" | tr -d '\r' | sed 's/^/    /')"
"$BIN/tsk550" --config "$CFG" --batch --print-to report.pdf demo.kzm && echo "(exit code 0: the macro ran to its end)" ||
    echo "(exit code $?)"
# sed, not head: a reader that stops early would end the writer (and this script) with SIGPIPE.
for f in archive2.txt archive3.txt config.txt; do
    if [ -f "$f" ]; then
        echo "$f: $(wc -l <"$f") lines; first lines:"
        iconv -f CP1251 -t UTF-8 "$f" | tr -d '\r' | sed -n '1,6s/^/    /p'
    fi
done
for f in report*.pdf; do
    if [ -f "$f" ]; then
        echo "$f: $(pdfinfo "$f" 2>/dev/null | sed -n 's/^Pages: *//p') page(s): $(pdftotext -l 1 "$f" - 2>/dev/null | sed -n '1,3p' | tr '\n' ' ')"
    fi
done

echo
echo "-- the GSM page in batch mode: read the module's settings, change recipient 1, write them, start a test"
echo "   transmission to that recipient; the modem monitor prints each change of the module's state"
# recipient N's address as the simulator's state file holds it (parameter 0x45, index 2N)
recipient() {
    local hex
    hex=$(sed -n "s/^controller 69 $(($1 * 2)) = //p" "$DEMO/ccsim-state.txt" | sed 's/\([0-9A-F][0-9A-F]\) */\\x\1/g; s/\\x00//g')
    printf '%b' "$hex" | iconv -f CP1251 -t UTF-8
}
printf '%s\r\n' \
    '// the GSM module: a new address for recipient 1, written, then a test transmission to it' \
    'SelectPage(GSM-модем)' 'Read' \
    'SelectTab(Профиль 1)' 'ClickButton(Изменить)' 'ClickButton(Адрес получателя=+79031234567)' 'ClickButton(Ввод)' \
    'Write' \
    'ClickButton(Тестовая передача)' | iconv -f UTF-8 -t CP1251 >"$DEMO/gsm.kzm"
echo "recipient 1 in the module before: '$(recipient 1)'"
echo "\$ tsk550 --config $CFG --batch gsm.kzm"
echo "$(iconv -f CP1251 -t UTF-8 "$DEMO/gsm.kzm" | tr -d '\r' | sed 's/^/    /')"
"$BIN/tsk550" --config "$CFG" --batch gsm.kzm && echo "(exit code 0: the macro ran to its end)" || echo "(exit code $?)"
echo "recipient 1 in the module after: '$(recipient 1)'"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo
    echo "-- the window, connected to the simulator (close it to end the demo)"
    "$BIN/tsk550" --config "$CFG" || true
fi
