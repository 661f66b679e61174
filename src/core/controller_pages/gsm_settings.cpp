/*
 * Implements word access to the 30-byte records and the rules that clear a recipient or adjust
 * profile and selection records before a write.
 */
#include "core/controller_pages/gsm_settings.h"

namespace tsk {

uint32_t TGsmRecord::Word(size_t w) const {
    const size_t at = 4 * w;
    uint32_t value = 0;
    // Bytes are little-endian, and the size check stops at the record's end, so word 7 reads only
    // bytes 28 and 29.
    for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
        value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}

void TGsmRecord::SetWord(size_t w, uint32_t value) {
    const size_t at = 4 * w;
    for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void ClearGsmRecipient(TGsmSettings& settings, size_t k) {
    TGsmRecipient& r = settings.recipients.at(k);
    // Only recipient 0 keeps its mode bits after a clear; every other recipient gets a zero flag
    // word.
    const uint32_t kept = k == 0 ? r.flags.Word(0) & kProfileModeBits : 0;
    r = TGsmRecipient{};
    r.flags.SetWord(0, kept);
}

TGsmRecord ProfileFlagsToWrite(const TGsmRecord& flags, size_t k) {
    TGsmRecord out = flags;
    if (k >= 1) out.Set(0, kProfileIncomingSms, false);
    if ((out.Word(0) & kProfileKindMask) == 0) out.Set(0, kProfileKindDefault, true);
    return out;
}

TGsmRecord MeterSelectionToWrite(const TGsmRecord& selection) {
    TGsmRecord out = selection;
    // When neither direction bit is set, "P, E" is switched on, so the written record always has a
    // direction.
    if (!out.Has(0, kSelectionDirectionPE | kSelectionDirectionOther))
        out.Set(0, kSelectionDirectionPE, true);
    return out;
}

}  // namespace tsk
