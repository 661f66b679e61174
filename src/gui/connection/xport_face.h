#pragma once
// The serial-to-Ethernet converter's editor: seven texts in place of the serial line's controls.
#include <array>

#include "core/connection/xport.h"
#include "gui/connection/com_face.h"

namespace tsk::gui {

class TXPortFace : public TComFace {
    Q_OBJECT
   public:
    // tcp: the profile's settings when it is a converter profile.
    TXPortFace(const TcpSettings* tcp, QWidget* parent = nullptr);
    QString Caption() const override { return QStringLiteral("TCP/IP"); }
    std::string TypeName() const override { return "XPort"; }
    // All seven fields, even when empty: host, port, answer timeout, byte interval, connect timeout,
    // post-connect delay, pre-write delay.
    std::string ParamText() const override;
    void Collect() override;

    static constexpr size_t kFieldCount = 7;

   private:
    std::array<QLineEdit*, kFieldCount> fields_{};
    std::array<QString, kFieldCount> texts_;
};

}  // namespace tsk::gui
