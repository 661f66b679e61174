#pragma once
// The wait window for the length of a scope, and the texts the device layer writes into it.
#include <string>

namespace tsk {

// Creating it opens the application's wait window and makes it the current one; destroying it closes the
// window. The window itself belongs to the user interface (and always stays on top).
class TWait {
   public:
    TWait();
    ~TWait();
    TWait(const TWait&) = delete;
    TWait& operator=(const TWait&) = delete;
};

// Shows text in the current wait window; nothing happens when none is open.
void SetWaitTextIfShown(const std::string& text);

}  // namespace tsk
