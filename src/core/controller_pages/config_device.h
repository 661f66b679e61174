#pragma once
// The configuration page's exchanges with the controller and the meter behind it: the identity check, the
// reads of fixed-size values (a reply shorter than the value is refused, never read past) and the access
// levels that its writes need.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/controller_pages/config_codec.h"
#include "core/controller_pages/controller_check.h"
#include "core/protocol/device.h"

namespace tsk {


// Exactly size bytes of parameter/index; a shorter reply raises TError "Ошибка обмена".
std::vector<uint8_t> ReadValue(TDevice& device, uint8_t parameter, uint8_t index, size_t size);
uint16_t ReadWord(TDevice& device, uint8_t parameter, uint8_t index);
TInterfaceRecord ReadInterface(TDevice& device, uint8_t port);
// A text parameter: at most length bytes of the reply, up to the first NUL. A shorter reply is the text.
std::string ReadText(TDevice& device, uint8_t parameter, uint8_t index, size_t length);
// The raw bytes of a text parameter, at most length of them, for comparing with what would be written.
std::string ReadTextBytes(TDevice& device, uint8_t parameter, uint8_t index, size_t length);

// Access levels the writes need: 4 the main password, 8 the main or the additional one.
inline constexpr int kAccessMain = 4;
inline constexpr int kAccessAny = 8;

// The password session of one device side. Level 4 asks for the main password and then also covers
// level 8; level 8 may open only an additional-password session, so a later level-4 need asks again.
class TConfigAccess {
   public:
    explicit TConfigAccess(TDevice& device) : device_(device) {}
    void Clear() { state_ = 0; }
    void Ensure(int level);

   private:
    TDevice& device_;
    int state_ = 0;
};

}  // namespace tsk
