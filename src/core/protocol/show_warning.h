#pragma once
#include <string>

namespace tsk {

// The common error box: exclamation icon, OK button, caption "Ошибка", system-modal.
void ShowWarning(const std::string& text);

}  // namespace tsk
