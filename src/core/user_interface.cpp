/*
 * Keeps the process-wide interface pointer; nullptr falls back to a silent default.
 */
#include "core/user_interface.h"

namespace tsk {
namespace {
TUserInterface g_silentUi;
TUserInterface* g_ui = &g_silentUi;
}  // namespace

TUserInterface& UserInterface() { return *g_ui; }

void SetUserInterface(TUserInterface* ui) { g_ui = ui ? ui : &g_silentUi; }

}  // namespace tsk
