#pragma once
// The service commands of the main window that talk to the device: the identity read before every saved
// or printed table (ReadHash), the network address (SetNetAdr) and the baud rate (SetBaudRate). The window
// hands over the macro argument and shows what comes back; the parameters and records are dealt with here.
#include <cstdint>
#include <string_view>

#include "core/pages/identity.h"

namespace tsk {

class TDevice;

// The device type, serial number and user number, each as text of exactly its field's length in
// characters (16, 10, 8): a short reply is padded with blanks and NUL bytes become blanks, so that the
// texts go into table headers as they are. Raises on the first read that fails.
TIdentity ReadDeviceIdentity(TDevice& device);

// SetNetAdr's argument: a decimal address 0..255; an empty one numbers the devices of a ForConnection loop
// 1, 2, 3... (loopPosition + 1). Anything else raises TError "Недопустимый сетевой адрес: '...'" before
// a byte is sent: the device would otherwise move to an address nobody asked for and drop off the line.
uint8_t NetAddressArgument(std::string_view argument, int loopPosition);
// Authorizes with the factory additional password, writes the address, ends the session.
void WriteNetAddress(TDevice& device, uint8_t address);

// SetBaudRate's argument: a decimal rate 1..65535 (the record holds 16 bits), 9600 when empty. Anything
// else raises TError "Недопустимая скорость обмена: '...'".
uint16_t BaudRateArgument(std::string_view argument);
// Reads the interface record, replaces its rate and keeps the rest, authorizes with the factory additional
// password, writes it back and ends the session. A record shorter than its six bytes is an exchange error.
void WriteBaudRate(TDevice& device, uint16_t rate);

}  // namespace tsk
