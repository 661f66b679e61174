#pragma once
// The devices as a line sees them: a received frame in, the bytes to send back out, with the fault list
// applied to the frames answered. Every transport (pseudo-terminal, sockets) uses this. Several devices
// share the line as on a bus: replies of more than one to the same frame arrive garbled together.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <vector>

#include "ccsim/device_model.h"
#include "ccsim/faults.h"

namespace ccsim {

class Responder {
   public:
    // log: where --verbose writes each frame in and out; nullptr for silence.
    Responder(DeviceModel& device, FaultQueue faults, std::ostream* log = nullptr)
        : devices_{&device}, faults_(std::move(faults)), log_(log) {}
    // A bus: every device sees every frame. The devices outlive the responder.
    Responder(std::vector<DeviceModel*> devices, FaultQueue faults, std::ostream* log = nullptr)
        : devices_(std::move(devices)), faults_(std::move(faults)), log_(log) {}

    // nullopt: not a frame for any device. Otherwise what to send back (possibly nothing, by a fault).
    std::optional<Transmission> Respond(const uint8_t* frame, size_t n);

   private:
    std::vector<DeviceModel*> devices_;
    FaultQueue faults_;
    std::ostream* log_;
};

}  // namespace ccsim
