#pragma once
// The device as a line sees it: a received frame in, the bytes to send back out, with the fault list
// applied to the frames the device answers. Every transport (pseudo-terminal, later sockets) uses this.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>

#include "ccsim/device_model.h"
#include "ccsim/faults.h"

namespace ccsim {

class Responder {
   public:
    // log: where --verbose writes each frame in and out; nullptr for silence.
    Responder(DeviceModel& device, FaultQueue faults, std::ostream* log = nullptr)
        : device_(device), faults_(std::move(faults)), log_(log) {}

    // nullopt: not a frame for this device. Otherwise what to send back (possibly nothing, by a fault).
    std::optional<Transmission> Respond(const uint8_t* frame, size_t n);

   private:
    DeviceModel& device_;
    FaultQueue faults_;
    std::ostream* log_;
};

}  // namespace ccsim
