// qInput: the count and release rules of the shared DirectInput object, alone and as the member
// of keyboards and mice (destroyed in either order, shut down or not), the failed creation and
// its log line, and the class's exported interface with its two statics.
#include "test_input_fixture.h"

#include "qexporttest.h"

#include "input/qkeyboard.h"
#include "input/qmouse.h"

#include <memory>

namespace
{

using inputtest::CountRef;
using inputtest::Shared;
using InputTest = inputtest::InputTest;

TEST_F(InputTest, InitTwiceThenShutdownTwiceReleasesOnTheSecond)
{
    qInput a, b;
    EXPECT_EQ(nullptr, a.GetInput());
    ASSERT_TRUE(a.Init(Instance()));
    IDirectInput8A* di = a.GetInput();
    ASSERT_NE(nullptr, di);
    ASSERT_TRUE(b.Init(nullptr)) << "the second Init only counts: the handle is not used";
    EXPECT_EQ(di, b.GetInput());
    EXPECT_EQ(2, CountRef());
    EXPECT_EQ(1, platctl::CallCount("DirectInput8Create"));

    EXPECT_TRUE(b.Shutdown());
    EXPECT_EQ(di, a.GetInput());
    EXPECT_EQ(1, platctl::LiveDirectInputObjects());
    EXPECT_FALSE(a.Shutdown());
    EXPECT_EQ(nullptr, a.GetInput());
    EXPECT_EQ(0, CountRef());
    EXPECT_EQ(0, platctl::LiveDirectInputObjects());
    restest::ExpectNoReports();
}

TEST_F(InputTest, FailedCreationLogsLeavesTheCountAndIsTriedAgain)
{
    platctl::FailCall("DirectInput8Create", DIERR_OUTOFMEMORY);
    qInput input;
    EXPECT_FALSE(input.Init(Instance()));
    EXPECT_EQ(nullptr, input.GetInput());
    EXPECT_EQ(0, CountRef());
    restest::ExpectLog("qInput:: Init -> DirectInput8Create failed \n");

    EXPECT_TRUE(input.Init(Instance()));
    EXPECT_EQ(2, platctl::CallCount("DirectInput8Create"));
    EXPECT_EQ(1, CountRef());
    EXPECT_FALSE(input.Shutdown());
}

TEST_F(InputTest, ShutdownWithoutObjectCountsBelowZero)
{
    qInput input;
    EXPECT_TRUE(input.Shutdown());
    EXPECT_EQ(-1, CountRef());
    ASSERT_TRUE(input.Init(Instance()));
    EXPECT_NE(nullptr, input.GetInput());
    EXPECT_EQ(0, CountRef()) << "created and counted from -1";
    EXPECT_FALSE(input.Shutdown()) << "-1: zero or below releases";
    EXPECT_EQ(-1, CountRef());
    EXPECT_EQ(0, platctl::LiveDirectInputObjects());
}

TEST_F(InputTest, EveryDestructionCountsDownWhileTheObjectExists)
{
    auto holder = std::make_unique<qInput>();
    ASSERT_TRUE(holder->Init(Instance()));
    ASSERT_TRUE(holder->Init(Instance()));
    {
        qInput never; // no Init of its own, yet it counts down
    }
    EXPECT_EQ(1, CountRef());
    EXPECT_NE(nullptr, Shared());
    {
        qInput copy(*holder);
        qInput assigned;
        assigned = *holder; // nothing to copy: the count stays
        EXPECT_EQ(1, CountRef());
    }
    EXPECT_EQ(nullptr, Shared()) << "the first of the two destructions reached zero";
    EXPECT_EQ(0, CountRef()) << "the second found no object and left the count";
    EXPECT_EQ(0, platctl::LiveDirectInputObjects());
    holder.reset();
    EXPECT_EQ(0, CountRef());
}

// Both initialised, neither shut down: the first destruction only counts down, the second
// releases the shared object, in either order.
TEST_F(InputTest, KeyboardAndMouseDestroyedInEitherOrderReleaseOnce)
{
    for (bool keyboardFirst : {true, false})
    {
        SCOPED_TRACE(keyboardFirst ? "keyboard first" : "mouse first");
        platctl::ResetAll();
        auto keyboard = std::make_unique<qKeyboard>();
        auto mouse = std::make_unique<qMouse>();
        ASSERT_TRUE(keyboard->Init(Instance(), window));
        ASSERT_TRUE(mouse->Init(Instance(), window));
        EXPECT_EQ(2, CountRef());
        EXPECT_EQ(3, platctl::LiveDirectInputObjects()); // the object and two devices
        if (keyboardFirst)
            keyboard.reset();
        else
            mouse.reset();
        EXPECT_EQ(1, CountRef());
        EXPECT_NE(nullptr, Shared());
        EXPECT_EQ(2, platctl::LiveDirectInputObjects());
        if (keyboardFirst)
            mouse.reset();
        else
            keyboard.reset();
        EXPECT_EQ(0, CountRef());
        EXPECT_EQ(nullptr, Shared());
        EXPECT_EQ(0, platctl::LiveDirectInputObjects());
        EXPECT_FALSE(platctl::IsMouseRelative());
    }
}

// One device shut down and destroyed while the other still reads: the destruction releases the
// shared object; the other's device keeps working, and its own Shutdown releases the device and
// takes the count to -1.
// The count ends below zero, so each order runs in a process of its own.
class InputOrderTest : public InputTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(InputOrderTest, ShutDownAndDestroyedBeforeTheOtherReleasesTheSharedObjectEarly)
{
    const bool keyboardGoes = GetParam();
    {
        auto keyboard = std::make_unique<qKeyboard>();
        auto mouse = std::make_unique<qMouse>();
        ASSERT_TRUE(keyboard->Init(Instance(), window));
        ASSERT_TRUE(mouse->Init(Instance(), window));
        EXPECT_FALSE(keyboardGoes ? keyboard->Shutdown() : mouse->Shutdown());
        EXPECT_EQ(1, CountRef());
        EXPECT_NE(nullptr, Shared());
        if (keyboardGoes)
            keyboard.reset();
        else
            mouse.reset();
        EXPECT_EQ(nullptr, Shared()) << "the destruction counted down to 0";
        EXPECT_EQ(0, CountRef());
        EXPECT_EQ(2, platctl::LiveDirectInputObjects()) << "the remaining device holds the object";

        platctl::SendKeyDown('K');
        platctl::SendMouseMotion(4, 0);
        if (keyboardGoes)
        {
            ASSERT_TRUE(mouse->Read());
            int dx = 0;
            mouse->GetPosChange(0, dx);
            EXPECT_EQ(4, dx);
            EXPECT_FALSE(mouse->Shutdown()) << "its own device is still released";
        }
        else
        {
            ASSERT_TRUE(keyboard->Read());
            EXPECT_TRUE(keyboard->IsDown(DIK_K));
            EXPECT_FALSE(keyboard->Shutdown()) << "its own device is still released";
        }
        platctl::SendKeyUp('K');
        EXPECT_EQ(-1, CountRef()) << "its member found no shared object and counted down";
        EXPECT_EQ(0, platctl::LiveDirectInputObjects());
        keyboard.reset();
        mouse.reset();
        EXPECT_EQ(-1, CountRef());
    }
}

INSTANTIATE_TEST_SUITE_P(KeyboardOrMouseGoes, InputOrderTest, ::testing::Bool());

TEST_F(InputTest, ExportsItsInterfaceWithTheTwoStatics)
{
    const std::set<std::string> all = exporttest::ExportedNames();
    exporttest::ExpectSameNames(
        {
            "qInput::qInput()",
            "qInput::qInput(qInput const&)",
            "qInput::~qInput()",
            "qInput::operator=(qInput const&)",
            "qInput::Init(HINSTANCE__*)",
            "qInput::Shutdown()",
            "qInput::GetInput()",
            "qInput::m_pDI",
            "qInput::m_iCountRef",
        },
        exporttest::NamesMentioning(all, "qInput::"));
    exporttest::ExpectNoNameContains(all, {"qInputDevice"});
}

} // namespace
