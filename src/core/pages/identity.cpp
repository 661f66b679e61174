#include "core/pages/identity.h"

#include <mutex>
#include <utility>

namespace tsk {
namespace {

std::mutex g_mutex;
TIdentity g_identity;

}  // namespace

TIdentity Identity() {
    std::lock_guard lock(g_mutex);
    return g_identity;
}

void SetIdentity(TIdentity identity) {
    std::lock_guard lock(g_mutex);
    g_identity = std::move(identity);
}

void SetDeviceType(std::string text) {
    std::lock_guard lock(g_mutex);
    g_identity.deviceType = std::move(text);
}

void SetSerialNumber(std::string text) {
    std::lock_guard lock(g_mutex);
    g_identity.serialNumber = std::move(text);
}

void SetUserNumber(std::string text) {
    std::lock_guard lock(g_mutex);
    g_identity.userNumber = std::move(text);
}

}  // namespace tsk
