#pragma once
// ForConnection: the argument ("template" or "template;from;to"), the loop dialog's state and the
// connection entries built from them.
#include <optional>
#include <string>
#include <vector>

namespace tsk {

inline constexpr const char* kForConnectionArgumentError = "Ошибка в аргументе команды 'ForConnection': ";
// Most numbers one loop may generate (from .. to spans at most 255).
inline constexpr int kMaxForConnectionNumbers = 256;

struct TForConnectionArgument {
    std::string pattern;  // a profile line, "%d" where the number goes
    bool ranged = false;  // false: the pattern itself is the only entry
    int from = 0;
    int to = 0;
};

// Raises TError with the argument error for a wrong item count, to < from or a span over 255; a number
// that is not one raises its own conversion message.
TForConnectionArgument ParseForConnectionArgument(const std::string& argument);

struct TForConnectionItem {
    int number = 0;
    bool checked = true;
};

// The loop dialog ("Выбор параметров цикла"). Lives as long as the main window, so the choices a user
// made survive into the next macro with the same argument.
struct TForConnectionChoice {
    std::string title;  // the argument the dialog was set up for
    int from = 0;       // "От"
    int to = 0;         // "До"
    std::vector<TForConnectionItem> items;

    // "Заполнить": the numbers from .. to (descending when to < from), all checked; nothing when that
    // would be more than 256 numbers.
    void Fill();
    // Numbers from .. to in the direction they run, the k-th kept only when the k-th item is checked. The
    // fields may have been changed without a refill, so an item the list lacks counts as unchecked.
    // std::nullopt for more than 256 numbers.
    std::optional<std::vector<int>> ChosenNumbers() const;
};

// The entry for each number: the pattern with every "%d" replaced. A pattern with any other conversion
// raises the argument error for argument.
std::vector<std::string> ForConnectionEntries(const std::string& pattern, const std::vector<int>& numbers,
                                              const std::string& argument);

[[noreturn]] void ThrowForConnectionArgumentError(const std::string& argument);

}  // namespace tsk
