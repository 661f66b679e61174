// The macro arguments of SetNetAdr and SetBaudRate: what is taken, what is refused before anything is sent.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/error.h"
#include "core/shell/service_commands.h"

using namespace tsk;

namespace {

// Returns the message of a thrown TError, or an empty string when the call returns. A call that
// wrongly succeeds therefore fails the text comparison instead of passing silently.
template <typename Fn>
std::string ErrorText(Fn&& fn) {
    try {
        fn();
    } catch (const TError& e) {
        return e.what();
    }
    return {};
}

TEST(ServiceArguments, NetAddressFromTheArgumentOrTheLoopPosition) {
    struct Case {
        const char* argument;
        int loopPosition;
        std::optional<int> address;  // nullopt: refused
    };
    // An empty or blank argument yields the loop position plus one, so 1 gives 2 and -1 gives 0.
    // Surrounding blanks and a plus sign are accepted. Trailing letters are refused, as is
    // 4294967303, which would be 7 if cut to 32 bits.
    const Case cases[] = {
        {"7", -1, 7},   {" 255 ", -1, 255}, {"+0", 5, 0},   {"", 1, 2},    {"  ", -1, 0},
        {"256", 0, {}}, {"-1", 0, {}},      {"abc", 0, {}}, {"7x", 0, {}}, {"4294967303", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        if (c.address) {
            EXPECT_EQ(NetAddressArgument(c.argument, c.loopPosition), *c.address);
        } else {
            EXPECT_EQ(ErrorText([&] { NetAddressArgument(c.argument, c.loopPosition); }),
                      std::string("Недопустимый сетевой адрес: '") + c.argument + "'");
        }
    }
}

TEST(ServiceArguments, BaudRateFitsTheRecordsSixteenBits) {
    struct Case {
        const char* argument;
        std::optional<int> rate;
    };
    // An empty argument means 9600. Both 0 and 115200 fall outside the record's 16 bits, and a
    // unit after the number is refused.
    const Case cases[] = {
        {"19200", 19200}, {"", 9600}, {"65535", 65535}, {"115200", {}}, {"0", {}}, {"9600 бод", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        if (c.rate) {
            EXPECT_EQ(BaudRateArgument(c.argument), *c.rate);
        } else {
            EXPECT_EQ(ErrorText([&] { BaudRateArgument(c.argument); }),
                      std::string("Недопустимая скорость обмена: '") + c.argument + "'");
        }
    }
}

}  // namespace
