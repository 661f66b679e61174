/*
 * Uses POSIX stat to tell whether an existing file lacks its owner's write bit; if stat fails, the
 * answer is false.
 */
#include "gui/shell/file_access.h"

#include <sys/stat.h>

namespace tsk::gui {

bool IsReadOnlyFile(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    return (st.st_mode & S_IWUSR) == 0;
}

}  // namespace tsk::gui
