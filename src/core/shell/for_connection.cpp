/*
 * Parses the ForConnection argument, holds the loop dialog's numbers and check marks, and builds
 * connection entries from a pattern and the chosen numbers. The parser accepts only one item or
 * three, with from <= to. The dialog's from and to may run either way. Fill and ChosenNumbers both
 * build their numbers through NumbersBetween, so items and numbers line up by index. Every entry
 * is formatted through FormatNumberTemplate.
 */
#include "core/shell/for_connection.h"

#include <cstdint>
#include <cstdlib>

#include "core/error.h"
#include "core/text/integer_text.h"
#include "core/shell/delimited_text.h"
#include "core/shell/number_template.h"

namespace tsk {
namespace {

// from .. to, either direction; std::nullopt above the limit. Spans are taken in 64 bits: int extremes
// must not wrap into a small span.
std::optional<std::vector<int>> NumbersBetween(int from, int to) {
    // From -2147483648 to 2147483647 gives 4294967295 in 64 bits, which is refused rather than
    // wrapped.
    int64_t span = std::llabs(int64_t{to} - int64_t{from});
    // A span of 255 means 256 numbers, the most allowed; a span of 256 is refused.
    if (span >= kMaxForConnectionNumbers) return std::nullopt;
    std::vector<int> numbers;
    int step = to < from ? -1 : 1;
    // From 5 to 3, the step of -1 gives 5, 4, 3.
    for (int64_t k = 0; k <= span; ++k) numbers.push_back(static_cast<int>(from + step * k));
    return numbers;
}

}  // namespace

void ThrowForConnectionArgumentError(const std::string& argument) {
    throw TError(kForConnectionArgumentError + argument);
}

TForConnectionArgument ParseForConnectionArgument(const std::string& argument) {
    std::vector<std::string> items = SplitDelimitedText(argument);
    TForConnectionArgument result;
    // A single item is the pattern alone, with no numbers to check.
    if (items.size() == 1) {
        result.pattern = items[0];
        return result;
    }
    if (items.size() != 3) ThrowForConnectionArgumentError(argument);
    result.pattern = items[0];
    result.ranged = true;
    result.from = DecimalIntOrThrow(items[1]);
    result.to = DecimalIntOrThrow(items[2]);
    // "x;1;256" spans 255 and passes; "x;0;256" spans 256 and is refused. The difference is taken
    // in 64 bits here too.
    if (result.to < result.from || int64_t{result.to} - result.from > kMaxForConnectionNumbers - 1)
        ThrowForConnectionArgumentError(argument);
    return result;
}

void TForConnectionChoice::Fill() {
    auto numbers = NumbersBetween(from, to);
    // Over the limit, the old items stay as they were.
    if (!numbers) return;
    items.clear();
    for (int number : *numbers) items.push_back({number, true});
}

std::optional<std::vector<int>> TForConnectionChoice::ChosenNumbers() const {
    auto numbers = NumbersBetween(from, to);
    if (!numbers) return std::nullopt;
    std::vector<int> chosen;
    for (size_t k = 0; k < numbers->size(); ++k)
        if (k < items.size() && items[k].checked) chosen.push_back((*numbers)[k]);
    return chosen;
}

std::vector<std::string> ForConnectionEntries(const std::string& pattern, const std::vector<int>& numbers,
                                              const std::string& argument) {
    // Checked up front too, so a wrong pattern is refused even when no number was chosen.
    if (!FormatNumberTemplate(pattern, 0)) ThrowForConnectionArgumentError(argument);
    std::vector<std::string> entries;
    for (int number : numbers) {
        auto entry = FormatNumberTemplate(pattern, number);
        if (!entry) ThrowForConnectionArgumentError(argument);
        entries.push_back(std::move(*entry));
    }
    return entries;
}

}  // namespace tsk
