/*
 * Checks TActionList, a list of named actions run either by name, as from a macro, or through
 * Trigger, as from the user interface. A run resets the action's result, makes FromMacro and
 * Argument describe the current call, calls the handler, and reports success when the result is
 * still 0. A disabled action or a busy list counts as done without calling the handler. Unknown
 * names and handler errors come out as TError, and a second action with an existing name as
 * std::logic_error.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/error.h"
#include "core/shell/action_list.h"

namespace tsk {
namespace {

// One handler call as seen from inside it: whether it came from a macro and the argument it got.
struct TCall {
    bool fromMacro;
    std::string argument;
    bool operator==(const TCall&) const = default;
};

class ActionListTest : public ::testing::Test {
   protected:
    // An action that records how it was invoked and ends with the given result.
    TAction& AddRecording(const std::string& name, int result = 0) {
        TAction action;
        action.name = name;
        // The handler sets the result only when it is nonzero, so a 0 result afterwards depends on
        // the list resetting it before each run.
        action.handler = [this, result](TAction& a) {
            m_calls.push_back({a.FromMacro(), a.Argument()});
            if (result != 0) a.result = result;
        };
        // Add returns the stored action, so a test can still change its fields after registering
        // it.
        return m_list.Add(std::move(action));
    }

    TActionList m_list;
    std::vector<TCall> m_calls;
};

TEST_F(ActionListTest, ByNameRunsAsMacroWithTheArgument) {
    TAction& read = AddRecording("Read");
    read.result = -1;      // left from an earlier failure: reset before the run
    read.visible = false;  // hidden actions still run by name
    // By name the call is marked as from a macro and gets the argument; Trigger runs it with
    // FromMacro false and an empty argument.
    EXPECT_TRUE(m_list.ExecuteActionByName("Read", "x y"));
    EXPECT_TRUE(m_list.Trigger(read));
    EXPECT_EQ(m_calls, (std::vector<TCall>{{true, "x y"}, {false, ""}}));
    EXPECT_EQ(read.result, 0);
}

TEST_F(ActionListTest, FailureIsTheResultTheHandlerLeaves) {
    TAction& write = AddRecording("Write", -1);
    EXPECT_FALSE(m_list.ExecuteActionByName("Write", ""));
    EXPECT_EQ(write.result, -1);
}

TEST_F(ActionListTest, UnknownNameIsAnErrorNamingIt) {
    AddRecording("Read");
    // Names must match exactly: a different letter case, a trailing blank and the empty name all
    // miss, and the message quotes the name as it was given.
    for (std::string name : {"read", "Read ", "", "Запись"}) {
        SCOPED_TRACE(name);
        try {
            m_list.ExecuteActionByName(name, "");
            ADD_FAILURE() << "no error";
        } catch (const TError& e) {
            EXPECT_EQ(std::string(e.what()), "Команда " + name + " не найдена !");
        }
    }
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(ActionListTest, DisabledOrBusyCountsAsDoneWithoutRunning) {
    TAction& read = AddRecording("Read", -1);
    read.enabled = false;
    EXPECT_TRUE(m_list.ExecuteActionByName("Read", ""));
    EXPECT_TRUE(m_list.Trigger(read));
    read.enabled = true;
    m_list.SetBusy(true);
    EXPECT_TRUE(m_list.ExecuteActionByName("Read", ""));
    EXPECT_TRUE(m_list.Trigger(read));
    EXPECT_TRUE(m_calls.empty());
    m_list.SetBusy(false);
    // Once the busy flag is cleared the handler runs, and the -1 it leaves makes the call return
    // false.
    EXPECT_FALSE(m_list.ExecuteActionByName("Read", ""));
    EXPECT_EQ(m_calls.size(), 1u);
}

TEST_F(ActionListTest, NestedCallsKeepTheirOwnInvocation) {
    AddRecording("Inner");
    TAction outer;
    outer.name = "Outer";
    outer.handler = [this](TAction& a) {
        m_list.ExecuteActionByName("Inner", "inner");
        m_calls.push_back({a.FromMacro(), a.Argument()});
        if (a.Argument() == "outer") {
            m_list.Trigger(a);  // re-entered from a menu
            m_calls.push_back({a.FromMacro(), a.Argument()});
        }
    };
    m_list.Add(std::move(outer));
    // Trace: Outer calls Inner, giving {true, "inner"}, and records {true, "outer"}; Trigger
    // re-enters Outer, which calls Inner again and records {false, ""}; back in the first call,
    // FromMacro and Argument are again true and "outer".
    m_list.ExecuteActionByName("Outer", "outer");
    EXPECT_EQ(m_calls, (std::vector<TCall>{
                           {true, "inner"}, {true, "outer"}, {true, "inner"}, {false, ""}, {true, "outer"}}));
}

TEST_F(ActionListTest, HandlerErrorsPassThroughAndNamesAreUnique) {
    TAction boom;
    boom.name = "Boom";
    boom.handler = [](TAction&) { throw TError("Порт занят"); };
    m_list.Add(std::move(boom));
    // The handler's TError passes through unchanged; the second Add of "Boom" throws and leaves
    // the first action as the only one.
    EXPECT_THROW(m_list.ExecuteActionByName("Boom", ""), TError);
    TAction again;
    again.name = "Boom";
    EXPECT_THROW(m_list.Add(std::move(again)), std::logic_error);
    ASSERT_NE(m_list.Find("Boom"), nullptr);
    EXPECT_EQ(m_list.Actions().size(), 1u);
}

}  // namespace
}  // namespace tsk
