#pragma once
// The commands of the main window as data: one row per action. Menus, buttons, shortcuts and macros all
// reach a command through its action, found by its exact name.
#include <span>

namespace tsk::gui {

// Categories.
inline constexpr const char* kMainAction = "MainAction";
inline constexpr const char* kConnectionCategory = "Connection";
inline constexpr const char* kServiceCategory = "Service";
inline constexpr const char* kSpecialCategory = "Special";
inline constexpr const char* kFrameDependance = "FrameDependance";
// A page that does not want one of the commands it lists marks it with this category.
inline constexpr const char* kUnUse = "UnUse";

struct TActionRow {
    const char* name;
    const char* category;
    const char* caption;
    const char* hint;      // "short | long", or empty
    const char* shortcut;  // QKeySequence text, or empty
    bool visible;
    bool enabled;
    bool checkable;
};

// Every action, in the order of the action list.
std::span<const TActionRow> ActionTable();

}  // namespace tsk::gui
