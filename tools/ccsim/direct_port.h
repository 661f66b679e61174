#pragma once
// The simulator wired straight to a client's port, with no line between: a frame written is answered at
// once and the answer waits for the next read. For counting exchanges where line timing is not the point.
#include <cstdint>
#include <vector>

#include "core/connection/port.h"

namespace ccsim {

class Responder;

class DirectPort final : public tsk::TPort {
   public:
    explicit DirectPort(Responder& responder) : responder_(responder) {}

    int Open() override { return 0; }
    int Write(const uint8_t* buf, int len) override;
    int Read(uint8_t* buf, int max, unsigned timeoutMs, tsk::TReplyEnd* end = nullptr) override;
    void Purge() override { pending_.clear(); }
    tsk::PortKind Kind() const override { return tsk::PortKind::RS485; }
    bool SameSettings(const tsk::TPort&) const override { return false; }

   private:
    Responder& responder_;
    std::vector<uint8_t> pending_;
};

}  // namespace ccsim
