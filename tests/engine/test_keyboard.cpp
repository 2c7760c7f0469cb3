// qKeyboard on the platform's DirectInput: Init and Shutdown nesting, the cooperative level it
// asks for, keys read from injected events, reading while inactive, focus loss and regain,
// the answers without a device, the failure reports, and copies that each hold their own
// reference.
#include "test_input_fixture.h"

#include "input/qkeyboard.h"

#include <climits>
#include <memory>

namespace
{

using inputtest::Calls;
using inputtest::CountRef;
using inputtest::Shared;
using restest::ExpectLog;
using restest::ExpectNoReports;
using restest::ExpectReports;
using KeyboardTest = inputtest::InputTest;

// Every key up, the codes outside 0..255 included.
void ExpectAllUp(const qKeyboard& k)
{
    // The list brackets the 256 key codes: 0 and 255 are the ends, -1 and 256 the first codes past
    // them, and the int limits would expose an index used without a range check.
    for (int code : {INT_MIN, -1, 0, DIK_A, DIK_RIGHT, 255, 256, 1000, INT_MAX})
    {
        EXPECT_FALSE(k.IsDown(code)) << code;
        EXPECT_TRUE(k.IsUp(code)) << code;
    }
}

TEST_F(KeyboardTest, SecondInitOnlyCountsAndTheMatchingShutdownReleases)
{
    qKeyboard k;
    ASSERT_TRUE(k.Init(Instance(), window));
    ASSERT_TRUE(k.Init(nullptr, nullptr)) << "handles are not used again";
    EXPECT_EQ(1, platctl::CallCount("IDirectInput8A::CreateDevice"));
    // Two Inits of one keyboard take a single shared count, unlike two Inits of a qInput, which
    // make it 2. The keyboard's nesting is therefore kept apart from m_iCountRef.
    EXPECT_EQ(1, CountRef());
    EXPECT_EQ(1, Calls("Acquire"));

    EXPECT_TRUE(k.Shutdown());
    // A stays held until the key-up near the end of the test, so the all-up answers after the
    // release cannot come from the state of the key.
    platctl::SendKeyDown('A');
    ASSERT_TRUE(k.Read());
    EXPECT_TRUE(k.IsDown(DIK_A)) << "the device is kept";
    EXPECT_FALSE(k.Shutdown());
    EXPECT_EQ(1, Calls("Unacquire"));
    EXPECT_EQ(0, CountRef());
    EXPECT_EQ(0, platctl::LiveDirectInputObjects());
    // Uninitialised again: inactive, every key up.
    EXPECT_TRUE(k.Read());
    ExpectAllUp(k);
    EXPECT_TRUE(k.Shutdown()) << "nothing to release";
    platctl::SendKeyUp('A');
    ExpectNoReports();
}

TEST_F(KeyboardTest, ReadsKeysNonExclusivelyFromTheForegroundWindow)
{
    qKeyboard k;
    ExpectAllUp(k); // before Init and the first Read
    ASSERT_TRUE(k.Init(Instance(), window));
    ExpectAllUp(k);
    platctl::SendKeyDown('W');
    platctl::SendKeyDown(VK_RIGHT);
    platctl::SendKeyDown(VK_RCONTROL);
    ASSERT_TRUE(k.Read());
    // The sweep covers all 256 codes, so a key stored under a wrong code fails twice: where it is
    // missing and where it turns up.
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(code == DIK_W || code == DIK_RIGHT || code == DIK_RCONTROL, k.IsDown(code)) << code;
    for (int code : {-1, 256, 0x1FF})
        EXPECT_TRUE(k.IsUp(code));
    platctl::SendKeyUp('W');
    EXPECT_TRUE(k.IsDown(DIK_W)) << "answers come from the last Read";
    ASSERT_TRUE(k.Read());
    EXPECT_TRUE(k.IsUp(DIK_W));

    // Non-exclusive: another program's exclusive keyboard may read beside it.
    void* out = nullptr;
    ASSERT_EQ(DI_OK, DirectInput8Create(Instance(), 0x0800, IID_IDirectInput8A, &out, nullptr));
    IDirectInput8A*       di = static_cast<IDirectInput8A*>(out);
    IDirectInputDevice8A* other = nullptr;
    ASSERT_EQ(DI_OK, di->CreateDevice(GUID_SysKeyboard, &other, nullptr));
    ASSERT_EQ(DI_OK, other->SetDataFormat(&c_dfDIKeyboard));
    ASSERT_EQ(DI_OK, other->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND));
    // The acquisition is the step that tells: it would be refused if k, still acquired, held the
    // keyboard exclusively.
    EXPECT_EQ(DI_OK, other->Acquire());
    other->Release();
    di->Release();
    EXPECT_FALSE(platctl::IsMouseRelative());

    // Foreground: in the background the device cannot be acquired (below: the state stays).
    platctl::SendFocusLost();
    ASSERT_TRUE(k.Read());
    EXPECT_TRUE(k.IsDown(DIK_RIGHT));
    EXPECT_FALSE(k.Shutdown());
    platctl::SendKeyUp(VK_RIGHT);
    platctl::SendKeyUp(VK_RCONTROL);
}

TEST_F(KeyboardTest, InactiveReadsAllUpWithoutTheDevice)
{
    qKeyboard k;
    ASSERT_TRUE(k.Init(Instance(), window));
    // A is held through the whole test. An inactive Read must therefore clear the states itself,
    // and the later down answer must come from the device.
    platctl::SendKeyDown('A');
    ASSERT_TRUE(k.Read());
    ASSERT_TRUE(k.IsDown(DIK_A));

    for (bool deactivate : {true, false})
    {
        SCOPED_TRACE(deactivate ? "Deactivate" : "SetMode(false)");
        const int unacquires = Calls("Unacquire");
        if (deactivate)
            k.Deactivate();
        else
            k.SetMode(false);
        // Deactivate unacquires the device as well as going inactive; SetMode(false) changes the
        // flag and leaves the device acquired.
        EXPECT_EQ(unacquires + (deactivate ? 1 : 0), Calls("Unacquire"));
        const int reads = Calls("GetDeviceState");
        EXPECT_TRUE(k.Read());
        EXPECT_EQ(reads, Calls("GetDeviceState"));
        ExpectAllUp(k);
        // SetMode instead of Activate, which would acquire by itself and hide the acquisition that
        // Read makes.
        k.SetMode(true);
        // Deactivated: not acquired, so Read acquires it on demand and reads at once.
        const int acquires = Calls("Acquire");
        ASSERT_TRUE(k.Read());
        EXPECT_EQ(acquires + (deactivate ? 1 : 0), Calls("Acquire"));
        EXPECT_TRUE(k.IsDown(DIK_A));
    }
    EXPECT_FALSE(k.Shutdown());
    platctl::SendKeyUp('A');
    ExpectNoReports();
}

TEST_F(KeyboardTest, FocusLossKeepsTheStatesAndRegainReadsFreshOnesInOneCall)
{
    qKeyboard k;
    ASSERT_TRUE(k.Init(Instance(), window));
    platctl::SendKeyDown(VK_SPACE);
    ASSERT_TRUE(k.Read());
    ASSERT_TRUE(k.IsDown(DIK_SPACE));

    platctl::SendFocusLost();
    platctl::SendKeyUp(VK_SPACE);
    platctl::SendKeyDown('Q');
    // Two frames show that a refused acquisition does not make the keyboard give up: Read tries
    // once per call, and Space keeps its last state although it was released meanwhile.
    for (int frame = 0; frame < 2; ++frame)
    {
        const int acquires = Calls("Acquire");
        EXPECT_TRUE(k.Read()) << "E_ACCESSDENIED is answered true";
        EXPECT_EQ(acquires + 1, Calls("Acquire"));
        EXPECT_TRUE(k.IsDown(DIK_SPACE)) << "no new states";
        EXPECT_TRUE(k.IsUp(DIK_Q));
    }
    // Activate in the background: the acquisition fails and the flag stays.
    k.Deactivate();
    k.Activate();
    EXPECT_TRUE(k.Read());
    ExpectAllUp(k); // still inactive
    k.SetMode(true);

    platctl::SendFocus(window);
    const int reads = Calls("GetDeviceState");
    ASSERT_TRUE(k.Read());
    EXPECT_EQ(reads + 2, Calls("GetDeviceState")) << "refused, acquired, read again";
    EXPECT_TRUE(k.IsUp(DIK_SPACE));
    EXPECT_TRUE(k.IsDown(DIK_Q));
    k.Deactivate();
    k.Activate();
    ASSERT_TRUE(k.Read());
    EXPECT_TRUE(k.IsDown(DIK_Q)) << "activated in the foreground";
    EXPECT_FALSE(k.Shutdown());
    platctl::SendKeyUp('Q');
    ExpectNoReports();
}

TEST_F(KeyboardTest, WithoutADeviceNothingIsCalled)
{
    qKeyboard fresh;
    inputtest::ExpectNothingCalled(fresh, &ExpectAllUp);
    qKeyboard shut;
    ASSERT_TRUE(shut.Init(Instance(), window));
    // The shutdown comes before either keyboard is destroyed: a qInput member destroyed while the
    // shared object exists counts it down, even if its keyboard was never initialised.
    EXPECT_FALSE(shut.Shutdown());
    inputtest::ExpectNothingCalled(shut, &ExpectAllUp);
    ExpectNoReports();
}

TEST_F(KeyboardTest, InitFailuresReportAndGiveBackTheSharedCount)
{
    // The later rows have more to undo: when SetDataFormat or SetCooperativeLevel fails, the
    // shared object is counted and a device exists, and both must go. A non-empty last column
    // selects the box check instead of the log check.
    inputtest::ExpectInitFailures<qKeyboard>(
        Instance(), window,
        {
            {"DirectInput8Create", DIERR_OUTOFMEMORY, "qInput:: Init -> DirectInput8Create failed \n", ""},
            {"IDirectInput8A::CreateDevice", DIERR_DEVICENOTREG, "", "qKeyboard::Init -> CreateDevice failed \n"},
            {"IDirectInputDevice8A::SetDataFormat", DIERR_INVALIDPARAM,
             "qKeyboard:: Init -> SetDataFormat failed \n", ""},
            {"IDirectInputDevice8A::SetCooperativeLevel", E_HANDLE,
             "qKeyboard:: Init -> SetCooperative Level failed \n", ""},
        });
}

// The keyboard acquires again after DIERR_NOTACQUIRED as after DIERR_INPUTLOST.
TEST_F(KeyboardTest, ReadFailuresReportAsTheirKindSays)
{
    // Take "second read fails": the first GetDeviceState returns DIERR_INPUTLOST, Acquire
    // succeeds, the second returns DIERR_GENERIC, so Read answers false with a box and one Acquire
    // counted. A refused acquisition (E_ACCESSDENIED) still answers true. DIERR_INVALIDPARAM does
    // not call for acquiring again, so Read answers false without an Acquire or a message.
    inputtest::ExpectReadFailures<qKeyboard>(
        Instance(), window,
        {
            {"lost, acquired, read", DIERR_INPUTLOST, S_OK, S_OK, true, "", "", 1},
            {"not acquired, acquired, read", DIERR_NOTACQUIRED, S_OK, S_OK, true, "", "", 1},
            {"acquisition refused", DIERR_INPUTLOST, E_ACCESSDENIED, S_OK, true, "", "", 1},
            {"acquisition fails", DIERR_NOTACQUIRED, DIERR_GENERIC, S_OK, false,
             "qKeyboard:: Read -> Acquire failed\n", "", 1},
            {"second read fails", DIERR_INPUTLOST, S_OK, DIERR_GENERIC, false, "",
             "qKeyboard:: Read -> GetDeviceState failed\n", 1},
            {"other failure", DIERR_INVALIDPARAM, S_OK, S_OK, false, "", "", 0},
        });
}

using KeyboardCopyTest = inputtest::CopyTest;

// The shared count goes to 2 with the copy, to 1 with the original's Shutdown and to 0 with its
// destruction, which releases the shared object early. The device keeps that object alive until
// the copy's Shutdown, which ends at -1.
TEST_P(KeyboardCopyTest, CopiesHoldTheirOwnReferenceAndCount)
{
    // The lambda captures nothing, so it converts to the plain function pointer the runner takes.
    // Its ASSERT_TRUE leaves the lambda alone; the runner goes on.
    inputtest::ExpectCopyStandsAlone<qKeyboard>(Instance(), window, GetParam(), [](qKeyboard& copy) {
        platctl::SendKeyDown('C');
        ASSERT_TRUE(copy.Read()) << "the copy reads on, still acquired";
        EXPECT_TRUE(copy.IsDown(DIK_C));
        platctl::SendKeyUp('C');
    });
}

INSTANTIATE_TEST_SUITE_P(CopyOrAssignment, KeyboardCopyTest, ::testing::Bool());

TEST_F(KeyboardTest, CopyDestroyedWithoutShutdownAndSelfAssignmentLeaveNothing)
{
    auto original = std::make_unique<qKeyboard>();
    ASSERT_TRUE(original->Init(Instance(), window));
    // Self-assignment must not give up the device before taking it again: with a single reference
    // held, releasing first would destroy it.
    qKeyboard& self = *original;
    *original = self;
    qKeyboard copy(*original);
    EXPECT_EQ(2, CountRef());
    // Without a Shutdown the destruction takes one count, 2 to 1, so the shared object lives on. A
    // Shutdown followed by destruction would take two.
    original.reset();
    EXPECT_EQ(1, CountRef());
    platctl::SendKeyDown('Z');
    EXPECT_TRUE(copy.Read());
    EXPECT_TRUE(copy.IsDown(DIK_Z)) << "the original's destruction left the device acquired";
    platctl::SendKeyUp('Z');
    EXPECT_FALSE(copy.Shutdown());
    EXPECT_EQ(0, platctl::LiveDirectInputObjects());
}

} // namespace
