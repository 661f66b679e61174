/*
 * Holds the process-wide device identity behind a mutex; reads return a copy taken under the lock.
 */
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

}  // namespace tsk
