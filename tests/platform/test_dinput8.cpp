// DirectInput 8 of the platform layer on its own, headless: creation and versions, devices,
// data formats (standard and custom), cooperative levels, acquisition rules, key, button and
// movement states from the control interface's events, focus loss, the exclusive mouse,
// capabilities, failure injection and reference counts.
#include "qtestutil.h"

#include <dinput.h>
#include <platctl.h>
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace
{

// Drives DirectInput 8 through its public interface, feeds input with the platctl Send calls, and
// compares the answers with fixed expectations. SetUp leaves a foreground window and one
// DirectInput object. Tests take devices from Make, which only creates one, or from Acquired,
// which also sets format and level and acquires it; Keyboard and Mouse wrap the latter. Devices
// and windows go into two lists that TearDown empties, after which no live object and no held
// pointer may remain. A test that releases a listed device itself must therefore take it off the
// list first.
class DInputTest : public qtest::TempDirTest
{
protected:
    void SetUp() override
    {
        qtest::TempDirTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so its failure has
        // to be checked here before more is built on it.
        if (HasFatalFailure())
            return;
        window = MakeWindow();
        ASSERT_NE(nullptr, window);
        // A freshly shown window is the foreground window, as on Windows.
        ASSERT_EQ(window, GetForegroundWindow());
        void* out = nullptr;
        ASSERT_EQ(DI_OK, DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION,
                                            IID_IDirectInput8A, &out, nullptr));
        di = static_cast<IDirectInput8A*>(out);
    }

    void TearDown() override
    {
        // Devices go first because each holds a reference on the DirectInput object; the other way
        // round, the zero expected from di->Release() below could not be reached.
        for (IDirectInputDevice8A* d : devices)
            d->Release();
        devices.clear();
        // Null when SetUp stopped early, since googletest still runs TearDown then, or when a test
        // dropped the reference itself and cleared the pointer.
        if (di)
        {
            EXPECT_EQ(0u, di->Release()) << "a device still holds the DirectInput object";
        }
        EXPECT_EQ(0, platctl::LiveDirectInputObjects());
        // Asked before the windows are destroyed, so releasing the devices must by itself have
        // given the pointer back.
        EXPECT_FALSE(platctl::IsMouseRelative()) << "the pointer stayed held";
        // The result is ignored on purpose of the list: it may hold a handle that a test has
        // already destroyed, as the cooperative level test does.
        for (HWND w : windows)
            DestroyWindow(w);
        qtest::TempDirTest::TearDown();
    }

    // Showing a window also moves the foreground to it, so calling this in mid-test takes the
    // focus from the fixture's own window.
    HWND MakeWindow()
    {
        HWND w = qtest::MakeShownWindow("DirectInput test", 320, 240);
        if (w)
            windows.push_back(w);
        return w;
    }

    // A device released at teardown (before the DirectInput object).
    IDirectInputDevice8A* Make(REFGUID guid)
    {
        IDirectInputDevice8A* d = nullptr;
        // Not a fatal check, so a failed creation is recorded and null comes back; callers that go
        // on to use the device test for that.
        EXPECT_EQ(DI_OK, di->CreateDevice(guid, &d, nullptr));
        if (d)
            devices.push_back(d);
        return d;
    }

    // A device with a format and level, acquired.
    IDirectInputDevice8A* Acquired(REFGUID guid, const DIDATAFORMAT& format, DWORD level)
    {
        IDirectInputDevice8A* d = Make(guid);
        if (!d)
            return nullptr;
        // Format and level come before Acquire: without a format Acquire is refused, and once
        // acquired both setters answer DIERR_ACQUIRED. These checks are not fatal, so a device
        // comes back even if one of them failed.
        EXPECT_EQ(DI_OK, d->SetDataFormat(&format));
        EXPECT_EQ(DI_OK, d->SetCooperativeLevel(window, level));
        EXPECT_EQ(DI_OK, d->Acquire());
        return d;
    }
    IDirectInputDevice8A* Keyboard(DWORD level = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND)
    {
        return Acquired(GUID_SysKeyboard, c_dfDIKeyboard, level);
    }
    // The default level is exclusive, so a plain Mouse() also puts the pointer into relative mode
    // until the device is unacquired, lost or released.
    IDirectInputDevice8A* Mouse(DWORD level = DISCL_EXCLUSIVE | DISCL_FOREGROUND)
    {
        return Acquired(GUID_SysMouse, c_dfDIMouse2, level);
    }

    static std::vector<BYTE> Keys(IDirectInputDevice8A* d, HRESULT expect = DI_OK)
    {
        // The 0xEE fill differs from both valid key values, 0 and 0x80, so a byte the device left
        // unwritten shows up in a comparison. When a failure is expected the returned bytes mean
        // nothing.
        std::vector<BYTE> keys(256, 0xEE);
        EXPECT_EQ(expect, d->GetDeviceState(256, keys.data()));
        return keys;
    }
    static DIMOUSESTATE2 MouseState(IDirectInputDevice8A* d, HRESULT expect = DI_OK)
    {
        DIMOUSESTATE2 s;
        // Same idea as in Keys: an axis or button that was not written reads as 0xEE bytes instead
        // of a plausible zero.
        std::memset(&s, 0xEE, sizeof s);
        EXPECT_EQ(expect, d->GetDeviceState(sizeof s, &s));
        return s;
    }

    HWND                               window = nullptr;
    IDirectInput8A*                    di = nullptr;
    std::vector<IDirectInputDevice8A*> devices;
    std::vector<HWND>                  windows;
};

// ---- Creation ------------------------------------------------------------------------------

TEST_F(DInputTest, CreateChecksVersionInterfaceOuterObjectAndInstance)
{
    // Only the address is used, as a non-null outer object and as a junk start value for the
    // result pointer.
    int       outer = 0;
    HINSTANCE self = GetModuleHandleA(nullptr);
    struct Case
    {
        const char* name;
        HINSTANCE   instance;
        DWORD       version;
        const IID*  iid;
        bool        withOuter;
        HRESULT     expected;
    };
    // Each row departs from the accepted first one in a single argument, so the code can be tied
    // to that argument. The version has to match 0x0800 exactly: 0x0700 is refused as too old and
    // 0x0801 as too new, with different codes.
    const Case cases[] = {
        {"version 8", self, 0x0800, &IID_IDirectInput8A, false, DI_OK},
        {"version 7 is older than this interface", self, 0x0700, &IID_IDirectInput8A, false,
         DIERR_BETADIRECTINPUTVERSION},
        {"version 3", self, 0x0300, &IID_IDirectInput8A, false, DIERR_BETADIRECTINPUTVERSION},
        {"version 0", self, 0, &IID_IDirectInput8A, false, DIERR_BETADIRECTINPUTVERSION},
        {"a newer version", self, 0x0801, &IID_IDirectInput8A, false, DIERR_OLDDIRECTINPUTVERSION},
        {"version 9", self, 0x0900, &IID_IDirectInput8A, false, DIERR_OLDDIRECTINPUTVERSION},
        {"the wide interface", self, 0x0800, &IID_IDirectInput8W, false, DIERR_NOINTERFACE},
        {"a device interface", self, 0x0800, &IID_IDirectInputDevice8A, false, DIERR_NOINTERFACE},
        {"an outer object", self, 0x0800, &IID_IDirectInput8A, true, DIERR_NOAGGREGATION},
        {"no instance", nullptr, 0x0800, &IID_IDirectInput8A, false, DIERR_INVALIDPARAM},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts non-null, so the null expected after a refusal proves that the call cleared it.
        void* out = &outer;
        EXPECT_EQ(c.expected, DirectInput8Create(c.instance, c.version, *c.iid, &out,
                                                 c.withOuter ? (LPUNKNOWN)&outer : nullptr));
        if (c.expected == DI_OK)
        {
            ASSERT_NE(nullptr, out);
            // The fixture's object plus the new one. Releasing the new one has to bring the count
            // back to 1 before the next row.
            EXPECT_EQ(2, platctl::LiveDirectInputObjects());
            EXPECT_EQ(0u, static_cast<IDirectInput8A*>(out)->Release());
        }
        else
        {
            EXPECT_EQ(nullptr, out);
        }
        EXPECT_EQ(1, platctl::LiveDirectInputObjects()); // the fixture's
    }
    EXPECT_EQ(E_POINTER, DirectInput8Create(self, 0x0800, IID_IDirectInput8A, nullptr, nullptr));
}

// An injected failure is used up by one call: the same method called again right afterwards works
// normally. The test relies on this to compare the state before and after each failure.
TEST_F(DInputTest, InjectedFailuresAnswerFirstAndDoNothing)
{
    platctl::FailCall("DirectInput8Create", DIERR_OUTOFMEMORY);
    // Pointing the variable at itself is just a handy non-null value, so the null below shows that
    // even an injected failure clears the result.
    void* out = &out;
    EXPECT_EQ(DIERR_OUTOFMEMORY,
              DirectInput8Create(GetModuleHandleA(nullptr), 0x0800, IID_IDirectInput8A, &out, nullptr));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(1, platctl::LiveDirectInputObjects());

    platctl::FailCall("IDirectInput8A::CreateDevice", DIERR_GENERIC);
    IDirectInputDevice8A* d = reinterpret_cast<IDirectInputDevice8A*>(&out);
    EXPECT_EQ(DIERR_GENERIC, di->CreateDevice(GUID_SysMouse, &d, nullptr));
    EXPECT_EQ(nullptr, d);

    // Each device method: the injected code, and the device as if the call never came.
    IDirectInputDevice8A* k = Make(GUID_SysKeyboard);
    platctl::FailCall("IDirectInputDevice8A::SetDataFormat", DIERR_INVALIDPARAM);
    EXPECT_EQ(DIERR_INVALIDPARAM, k->SetDataFormat(&c_dfDIKeyboard));
    // Acquire refuses a device without a format, which makes it the probe that the failed
    // SetDataFormat really stored nothing.
    EXPECT_EQ(DIERR_INVALIDPARAM, k->Acquire()) << "no format was set";
    ASSERT_EQ(DI_OK, k->SetDataFormat(&c_dfDIKeyboard));
    platctl::FailCall("IDirectInputDevice8A::SetCooperativeLevel", E_HANDLE);
    EXPECT_EQ(E_HANDLE, k->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
    platctl::FailCall("IDirectInputDevice8A::Acquire", DIERR_OTHERAPPHASPRIO);
    EXPECT_EQ(DIERR_OTHERAPPHASPRIO, k->Acquire());
    // Checks that the injected Acquire did not acquire behind its error code; the real one on the
    // next line then answers DI_OK and not DI_NOEFFECT.
    Keys(k, DIERR_NOTACQUIRED);
    ASSERT_EQ(DI_OK, k->Acquire());
    platctl::FailCall("IDirectInputDevice8A::GetDeviceState", DIERR_INPUTLOST);
    Keys(k, DIERR_INPUTLOST);
    Keys(k, DI_OK); // only that call: the device is still acquired
    platctl::FailCall("IDirectInputDevice8A::Unacquire", E_FAIL);
    EXPECT_EQ(E_FAIL, k->Unacquire());
    // Still readable, so the failed Unacquire left the device acquired.
    Keys(k, DI_OK);
    DIDEVCAPS caps{};
    caps.dwSize = sizeof caps;
    platctl::FailCall("IDirectInputDevice8A::GetCapabilities", DIERR_NOTINITIALIZED);
    EXPECT_EQ(DIERR_NOTINITIALIZED, k->GetCapabilities(&caps));
    // caps was zeroed apart from its size, so a zero button count means nothing was filled in. The
    // call count below shows that a call answered by injection is counted too.
    EXPECT_EQ(0u, caps.dwButtons);
    EXPECT_EQ(1, platctl::CallCount("IDirectInputDevice8A::GetCapabilities"));
}

TEST_F(DInputTest, CreateDeviceMakesTheSystemKeyboardAndMouseOnly)
{
    IDirectInputDevice8A* d = nullptr;
    int                   outer = 0;
    // GUID_Key names a kind of object on a device, not a device, so it is a valid GUID that
    // matches nothing that can be created.
    EXPECT_EQ(DIERR_DEVICENOTREG, di->CreateDevice(GUID_Key, &d, nullptr));
    EXPECT_EQ(nullptr, d);
    EXPECT_EQ(DIERR_NOAGGREGATION, di->CreateDevice(GUID_SysMouse, &d, (LPUNKNOWN)&outer));
    EXPECT_EQ(nullptr, d);
    EXPECT_EQ(E_POINTER, di->CreateDevice(GUID_SysMouse, nullptr, nullptr));
    EXPECT_EQ(DI_OK, di->GetDeviceStatus(GUID_SysKeyboard));
    EXPECT_EQ(DI_OK, di->GetDeviceStatus(GUID_SysMouse));
    EXPECT_EQ(DIERR_DEVICENOTREG, di->GetDeviceStatus(GUID_XAxis));

    IDirectInputDevice8A* k = Make(GUID_SysKeyboard);
    IDirectInputDevice8A* m = Make(GUID_SysMouse);
    ASSERT_TRUE(k && m);
    // The counter covers devices as well as DirectInput objects: the fixture's object, the
    // keyboard and the mouse.
    EXPECT_EQ(3, platctl::LiveDirectInputObjects());
    DIDEVICEINSTANCEA info{};
    info.dwSize = sizeof info;
    ASSERT_EQ(DI_OK, k->GetDeviceInfo(&info));
    EXPECT_EQ(GUID_SysKeyboard, info.guidInstance);
    EXPECT_EQ(DI8DEVTYPE_KEYBOARD, GET_DIDEVICE_TYPE(info.dwDevType));
    ASSERT_EQ(DI_OK, m->GetDeviceInfo(&info));
    EXPECT_EQ(GUID_SysMouse, info.guidInstance);
    EXPECT_EQ(DI8DEVTYPE_MOUSE, GET_DIDEVICE_TYPE(info.dwDevType));

    void* same = nullptr;
    ASSERT_EQ(S_OK, m->QueryInterface(IID_IDirectInputDevice8A, &same));
    EXPECT_EQ(m, same);
    // QueryInterface added a reference to the one from Make, so dropping it leaves 1, which
    // TearDown releases.
    EXPECT_EQ(1u, m->Release());
    EXPECT_EQ(E_NOINTERFACE, m->QueryInterface(IID_IDirectInput8A, &same));
    EXPECT_EQ(nullptr, same);
}

TEST_F(DInputTest, EnumDevicesListsTheDevicesOfTheAskedClass)
{
    struct Case
    {
        DWORD             filter;
        DWORD             flags;
        std::vector<BYTE> types; // GET_DIDEVICE_TYPE of each, in order
    };
    // The filter may be a device class or one exact device type, and the mouse is listed before
    // the keyboard. A filter that matches nothing is no error: the call still answers DI_OK and
    // the callback never runs.
    const Case cases[] = {
        {DI8DEVCLASS_ALL, DIEDFL_ATTACHEDONLY, {DI8DEVTYPE_MOUSE, DI8DEVTYPE_KEYBOARD}},
        {DI8DEVCLASS_POINTER, 0, {DI8DEVTYPE_MOUSE}},
        {DI8DEVCLASS_KEYBOARD, 0, {DI8DEVTYPE_KEYBOARD}},
        {DI8DEVTYPE_KEYBOARD, 0, {DI8DEVTYPE_KEYBOARD}},
        {DI8DEVCLASS_GAMECTRL, 0, {}},
        {DI8DEVCLASS_ALL, DIEDFL_FORCEFEEDBACK, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<BYTE> seen;
        // Without captures the lambda converts to the plain callback pointer the interface takes,
        // so the results travel through the reference argument.
        auto              collect = [](LPCDIDEVICEINSTANCEA d, LPVOID ref) -> BOOL {
            static_cast<std::vector<BYTE>*>(ref)->push_back(GET_DIDEVICE_TYPE(d->dwDevType));
            return DIENUM_CONTINUE;
        };
        EXPECT_EQ(DI_OK, di->EnumDevices(c.filter, collect, &seen, c.flags));
        EXPECT_EQ(c.types, seen) << "filter " << c.filter;
    }
    int  calls = 0;
    auto stop = [](LPCDIDEVICEINSTANCEA, LPVOID ref) -> BOOL {
        ++*static_cast<int*>(ref);
        return DIENUM_STOP;
    };
    // This filter matches two devices, so a count of 1 shows that DIENUM_STOP ended the listing;
    // the call still reports success.
    EXPECT_EQ(DI_OK, di->EnumDevices(DI8DEVCLASS_ALL, stop, &calls, 0));
    EXPECT_EQ(1, calls);
    EXPECT_EQ(DIERR_INVALIDPARAM, di->EnumDevices(DI8DEVCLASS_ALL, nullptr, nullptr, 0));
}

TEST_F(DInputTest, DevicesHoldTheDirectInputObjectUntilTheyGo)
{
    IDirectInputDevice8A* k = nullptr;
    // Created directly and not through Make, because the test releases the device itself and
    // TearDown must not do so again.
    ASSERT_EQ(DI_OK, di->CreateDevice(GUID_SysKeyboard, &k, nullptr));
    EXPECT_EQ(2u, k->AddRef());
    EXPECT_EQ(1u, k->Release());
    // Two references existed, the fixture's and the device's, so 1 is left. Clearing di then keeps
    // TearDown from releasing it a second time.
    EXPECT_EQ(1u, di->Release()) << "the device keeps its DirectInput object";
    di = nullptr;
    EXPECT_EQ(2, platctl::LiveDirectInputObjects());
    ASSERT_EQ(DI_OK, k->SetDataFormat(&c_dfDIKeyboard));
    ASSERT_EQ(DI_OK, k->Acquire());
    platctl::SendKeyDown('A');
    EXPECT_EQ(0x80, Keys(k)[DIK_A]);
    // The last device reference also lets go of the DirectInput object, so the live count falls
    // from 2 to 0 in one step.
    EXPECT_EQ(0u, k->Release());
    EXPECT_EQ(0, platctl::LiveDirectInputObjects());
}

// ---- Data formats ----------------------------------------------------------------------------

TEST_F(DInputTest, StandardFormatsHaveTheWindowsLayouts)
{
    EXPECT_EQ(sizeof(DIDATAFORMAT), c_dfDIKeyboard.dwSize);
    EXPECT_EQ(sizeof(DIOBJECTDATAFORMAT), c_dfDIKeyboard.dwObjSize);
    EXPECT_EQ(256u, c_dfDIKeyboard.dwDataSize);
    ASSERT_EQ(256u, c_dfDIKeyboard.dwNumObjs);
    // Offset and instance number are both the key's code, which is what lets a state buffer be
    // indexed by DIK_ constants: DIK_A is 0x1E, so its entry sits at byte 30.
    for (DWORD i = 0; i < 256; ++i)
    {
        const DIOBJECTDATAFORMAT& o = c_dfDIKeyboard.rgodf[i];
        EXPECT_EQ(&GUID_Key, o.pguid);
        EXPECT_EQ(i, o.dwOfs);
        EXPECT_EQ(DIDFT_OPTIONAL | DIDFT_BUTTON | DIDFT_MAKEINSTANCE(i), o.dwType);
    }
    // Three 4-byte axes and eight 1-byte buttons give 12 + 8 = 20 bytes and 11 objects; the
    // smaller record has four buttons, so 12 + 4 = 16 bytes and 7 objects.
    EXPECT_EQ(20u, c_dfDIMouse2.dwDataSize);
    EXPECT_EQ(11u, c_dfDIMouse2.dwNumObjs);
    EXPECT_EQ(16u, c_dfDIMouse.dwDataSize);
    EXPECT_EQ(7u, c_dfDIMouse.dwNumObjs);
    EXPECT_EQ(DWORD(DIDF_RELAXIS), c_dfDIMouse2.dwFlags);
    const DWORD offsets[] = {DIMOFS_X, DIMOFS_Y, DIMOFS_Z, 12, 13, 14, 15, 16, 17, 18, 19};
    for (DWORD i = 0; i < 11; ++i)
        EXPECT_EQ(offsets[i], c_dfDIMouse2.rgodf[i].dwOfs) << i;
    EXPECT_EQ(&GUID_XAxis, c_dfDIMouse2.rgodf[0].pguid);
    EXPECT_EQ(&GUID_ZAxis, c_dfDIMouse2.rgodf[2].pguid);
    // The first button entry names no GUID, so it is chosen by its type bits alone.
    EXPECT_EQ(nullptr, c_dfDIMouse2.rgodf[3].pguid);
    EXPECT_EQ(offsetof(DIMOUSESTATE2, rgbButtons), size_t(DIMOFS_BUTTON0));
}

TEST_F(DInputTest, SetDataFormatBindsWhatTheDeviceHasAndRefusesTheRest)
{
    DIOBJECTDATAFORMAT objects[4];
    DIDATAFORMAT       f;
    // Returns a pointer to the one shared f, which in turn points into objects, so a format is
    // valid only until the next call. The list may hold at most four entries, the size of the
    // array.
    auto               format = [&](DWORD size, std::initializer_list<DIOBJECTDATAFORMAT> list) {
        std::copy(list.begin(), list.end(), objects);
        f = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_RELAXIS, size,
             DWORD(list.size()), objects};
        return &f;
    };
    IDirectInputDevice8A* m = Make(GUID_SysMouse);
    IDirectInputDevice8A* k = Make(GUID_SysKeyboard);
    const DWORD           anyAxis = DIDFT_AXIS | DIDFT_ANYINSTANCE, anyButton = DIDFT_BUTTON | DIDFT_ANYINSTANCE;
    // Checked one by one: each case fills the shared object array for itself.
    auto check = [&](const char* name, IDirectInputDevice8A* d, const DIDATAFORMAT* fmt, HRESULT hr) {
        EXPECT_EQ(hr, d->SetDataFormat(fmt)) << name;
    };
    check("mouse: standard 2", m, &c_dfDIMouse2, DI_OK);
    check("mouse: standard", m, &c_dfDIMouse, DI_OK);
    check("keyboard: standard", k, &c_dfDIKeyboard, DI_OK);
    check("keyboard: mouse format needs axes it lacks", k, &c_dfDIMouse2, DIERR_INVALIDPARAM);
    // An optional object the device lacks is skipped, so a format made entirely of optional keys
    // binds nothing on a mouse and is still accepted.
    check("mouse: the keyboard's keys are all optional", m, &c_dfDIKeyboard, DI_OK);
    check("null", m, nullptr, DIERR_INVALIDPARAM);
    // An axis is a 4-byte value and must start on a multiple of 4; offset 2 fails although 2 + 4
    // would fit in the 8-byte record.
    check("misaligned axis", m, format(8, {{&GUID_XAxis, 2, anyAxis, 0}}), DIERR_INVALIDPARAM);
    // Offset 8 is aligned, but the axis would end at byte 12 of an 8-byte record.
    check("axis beyond the record", m, format(8, {{&GUID_YAxis, 8, anyAxis, 0}}), DIERR_INVALIDPARAM);
    check("axis partly outside", m, format(4, {{nullptr, 0, anyButton, 0}, {&GUID_XAxis, 4, anyAxis, 0}}),
          DIERR_INVALIDPARAM);
    check("size not a multiple of 4", m, format(6, {{nullptr, 0, anyButton, 0}}), DIERR_INVALIDPARAM);
    // Instances count from 0 and the mouse has buttons 0 to 4, so instance 5 is missing. The next
    // case differs only in DIDFT_OPTIONAL, which turns the refusal into success.
    check("a sixth button does not exist", m,
          format(8, {{nullptr, 0, DIDFT_BUTTON | DIDFT_MAKEINSTANCE(5), 0}}), DIERR_INVALIDPARAM);
    check("an absent optional object is fine", m,
          format(8, {{nullptr, 0, DIDFT_OPTIONAL | DIDFT_BUTTON | DIDFT_MAKEINSTANCE(5), 0}}), DI_OK);
    check("a key the keyboard lacks", k,
          format(4, {{&GUID_Key, 0, DIDFT_BUTTON | DIDFT_MAKEINSTANCE(0xFF), 0}}), DIERR_INVALIDPARAM);
    // Copying a format that was accepted above and spoiling one field leaves that field as the
    // only reason for the refusal.
    f = c_dfDIMouse2;
    f.dwSize = 20;
    check("wrong record size", m, &f, DIERR_INVALIDPARAM);
    f = c_dfDIMouse2;
    f.dwObjSize = 16;
    check("wrong object size", m, &f, DIERR_INVALIDPARAM);

    ASSERT_EQ(DI_OK, m->SetDataFormat(&c_dfDIMouse2));
    ASSERT_EQ(DI_OK, m->Acquire());
    EXPECT_EQ(DIERR_ACQUIRED, m->SetDataFormat(&c_dfDIMouse));
    DIMOUSESTATE small;
    // The buffer size must equal the format's record size: the 16 bytes of DIMOUSESTATE do not
    // match the 20 of the format in force, and the refused SetDataFormat did not change that.
    EXPECT_EQ(DIERR_INVALIDPARAM, m->GetDeviceState(sizeof small, &small)) << "the format said 20";
}

TEST_F(DInputTest, CustomFormatPutsEachObjectWhereItSays)
{
    // Middle button first, then the y axis, then the right-hand key of a keyboard-style record.
    DIOBJECTDATAFORMAT objects[] = {
        {nullptr, 0, DIDFT_BUTTON | DIDFT_MAKEINSTANCE(2), 0},
        {&GUID_YAxis, 4, DIDFT_AXIS | DIDFT_ANYINSTANCE, 0},
        {&GUID_Button, 1, DIDFT_PSHBUTTON | DIDFT_ANYINSTANCE, 0}, // the first button left
    };
    DIDATAFORMAT format = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_RELAXIS, 8, 3, objects};
    // The middle button is asked for by number and lands in byte 0, the y axis fills bytes 4 to 7,
    // and the any-button entry at byte 1 takes button 0. The x axis is not in the format, so the 7
    // sent below appears nowhere.
    IDirectInputDevice8A* m = Acquired(GUID_SysMouse, format, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    ASSERT_NE(nullptr, m);
    platctl::SendMouseButton(2, true);
    platctl::SendMouseButton(0, true);
    platctl::SendMouseMotion(7, -9);
    BYTE out[8];
    std::memset(out, 0xEE, sizeof out);
    ASSERT_EQ(DI_OK, m->GetDeviceState(8, out));
    EXPECT_EQ(0x80, out[0]);
    EXPECT_EQ(0x80, out[1]);
    EXPECT_EQ(0, out[2]); // not in the format: zero
    LONG y;
    // Copied out because the record is a plain byte array, which need not be aligned for a LONG.
    std::memcpy(&y, out + 4, 4);
    EXPECT_EQ(-9, y);
    platctl::SendMouseButton(2, false);
    platctl::SendMouseButton(0, false);
}

// ---- Cooperative levels ------------------------------------------------------------------------

TEST_F(DInputTest, CooperativeLevelsAreValidatedAsDirectInputDoes)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QuarnDInputChild";
    RegisterClassA(&wc);
    // A live window that is not top-level, used to show that a foreground level refuses a child
    // with E_HANDLE.
    HWND child = CreateWindowExA(0, wc.lpszClassName, "child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, window,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, child);
    HWND gone = MakeWindow();
    DestroyWindow(gone);
    // Creating the window above took the foreground. The Acquire at the end runs with a foreground
    // level on this window, so it has to be in front again.
    ShowWindow(window, SW_SHOWNORMAL);
    const DWORD EX = DISCL_EXCLUSIVE, NE = DISCL_NONEXCLUSIVE, FG = DISCL_FOREGROUND,
                BG = DISCL_BACKGROUND, NW = DISCL_NOWINKEY;
    struct Case
    {
        DWORD   flags;
        HWND    hwnd;
        HRESULT keyboard;
        HRESULT mouse;
    };
    // A valid set has exactly one of exclusive and non-exclusive and exactly one of foreground and
    // background. Exclusive with background is well formed but unsupported, hence its own code,
    // and DISCL_NOWINKEY is refused with background. A foreground level also needs a live
    // top-level window.
    const Case cases[] = {
        {NE | FG, window, DI_OK, DI_OK},
        {EX | FG, window, DI_OK, DI_OK},
        {NE | BG, window, DI_OK, DI_OK},
        {NE | BG, nullptr, DI_OK, DI_OK}, // background reading needs no window
        {NE | FG | NW, window, DI_OK, DI_OK},
        {EX | BG, window, DIERR_UNSUPPORTED, DIERR_UNSUPPORTED},
        {NE | BG | NW, window, DIERR_INVALIDPARAM, DIERR_INVALIDPARAM},
        {EX | NE | FG, window, DIERR_INVALIDPARAM, DIERR_INVALIDPARAM},
        {FG, window, DIERR_INVALIDPARAM, DIERR_INVALIDPARAM},
        {NE, window, DIERR_INVALIDPARAM, DIERR_INVALIDPARAM},
        {NE | FG | BG, window, DIERR_INVALIDPARAM, DIERR_INVALIDPARAM},
        {NE | FG | 0x20, window, DIERR_INVALIDPARAM, DIERR_INVALIDPARAM},
        {0, window, DIERR_INVALIDPARAM, DIERR_INVALIDPARAM},
        {NE | FG, nullptr, E_HANDLE, E_HANDLE},
        {NE | FG, child, E_HANDLE, E_HANDLE},
        {NE | FG, gone, E_HANDLE, E_HANDLE},
    };
    IDirectInputDevice8A* k = Make(GUID_SysKeyboard);
    IDirectInputDevice8A* m = Make(GUID_SysMouse);
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.keyboard, k->SetCooperativeLevel(c.hwnd, c.flags)) << "keyboard, flags " << c.flags;
        EXPECT_EQ(c.mouse, m->SetCooperativeLevel(c.hwnd, c.flags)) << "mouse, flags " << c.flags;
    }
    ASSERT_EQ(DI_OK, k->SetDataFormat(&c_dfDIKeyboard));
    ASSERT_EQ(DI_OK, k->Acquire());
    EXPECT_EQ(DIERR_ACQUIRED, k->SetCooperativeLevel(window, NE | BG));
}

// ---- Acquisition and states ---------------------------------------------------------------------

TEST_F(DInputTest, AcquireAndUnacquireFollowTheRules)
{
    IDirectInputDevice8A* k = Make(GUID_SysKeyboard);
    EXPECT_EQ(DIERR_INVALIDPARAM, k->Acquire()) << "no data format";
    ASSERT_EQ(DI_OK, k->SetDataFormat(&c_dfDIKeyboard));
    Keys(k, DIERR_NOTACQUIRED);
    EXPECT_EQ(DI_OK, k->Acquire()) << "without a level: non-exclusive in the background";
    EXPECT_EQ(DI_NOEFFECT, k->Acquire());
    Keys(k);
    EXPECT_EQ(DI_OK, k->Unacquire());
    EXPECT_EQ(DI_NOEFFECT, k->Unacquire());
    Keys(k, DIERR_NOTACQUIRED);
    EXPECT_EQ(DIERR_NOTACQUIRED, k->Poll());
    // The device is not acquired here, yet the answer is about the null buffer, so arguments are
    // checked before the acquisition state.
    EXPECT_EQ(DIERR_INVALIDPARAM, k->GetDeviceState(256, nullptr));

    ASSERT_EQ(DI_OK, k->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
    // Setting a foreground level needs no focus, only Acquire does, so the level is set first and
    // the focus taken away afterwards.
    platctl::SendFocusLost();
    EXPECT_EQ(DIERR_OTHERAPPHASPRIO, k->Acquire()) << "the window is behind";
    EXPECT_EQ(E_ACCESSDENIED, DIERR_OTHERAPPHASPRIO);
    platctl::SendFocus(window);
    EXPECT_EQ(DI_OK, k->Acquire());
    // Nothing has to be polled on this device, so Poll on an acquired keyboard answers
    // DI_NOEFFECT, which is a success code.
    EXPECT_EQ(DI_NOEFFECT, k->Poll());
}

TEST_F(DInputTest, KeyboardReadsTheSameKeysAsTheMessages)
{
    platctl::SendKeyDown(VK_LSHIFT); // held before the device is acquired
    IDirectInputDevice8A* k = Keyboard();
    ASSERT_NE(nullptr, k);
    std::vector<BYTE> keys = Keys(k);
    // The press came before the device existed, so the state reflects what is down now and not
    // just events seen since Acquire.
    EXPECT_EQ(0x80, keys[DIK_LSHIFT]);

    platctl::SendKeyDown('A');
    platctl::SendKeyDown(VK_RIGHT);  // an extended key: DIK_RIGHT 0xCD
    // Both Enter keys share one virtual key code, so the keypad one is sent by its scan code with
    // no virtual key.
    platctl::SendKeyDown(0, DIK_NUMPADENTER);
    platctl::SendKeyUp(VK_LSHIFT);
    keys = Keys(k);
    // All 256 codes are checked, so a key reported under a second code, or the shift key just
    // released, would show as well.
    for (int code = 0; code < 256; ++code)
    {
        const bool down = code == DIK_A || code == DIK_RIGHT || code == DIK_NUMPADENTER;
        EXPECT_EQ(down ? 0x80 : 0, keys[code]) << "code " << code;
    }
    EXPECT_NE(0, GetAsyncKeyState('A') & 0x8000);
    EXPECT_NE(0, GetAsyncKeyState(VK_RIGHT) & 0x8000);
    EXPECT_EQ(0, GetAsyncKeyState(VK_LSHIFT) & 0x8000);

    platctl::SendKeyUp('A');
    keys = Keys(k);
    EXPECT_EQ(0, keys[DIK_A]);
    EXPECT_EQ(0x80, keys[DIK_RIGHT]); // a state, not an event: still down
    MSG msg;
    int keyDowns = 0;
    // Key-up messages are drained too but add 0. The four presses are left shift, A, right arrow
    // and keypad Enter.
    while (PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
        keyDowns += msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    EXPECT_EQ(4, keyDowns) << "DirectInput takes nothing away from the message queue";
    platctl::SendKeyUp(VK_RIGHT);
    platctl::SendKeyUp(0, DIK_NUMPADENTER);
}

TEST_F(DInputTest, MouseReadsMovementSinceTheLastReadButtonsAndWheel)
{
    IDirectInputDevice8A* m = Mouse();
    ASSERT_NE(nullptr, m);
    // Movement counts from the moment of acquisition, so the first read has to be zero on every
    // axis.
    DIMOUSESTATE2 s = MouseState(m);
    EXPECT_EQ(0, s.lX);
    EXPECT_EQ(0, s.lY);
    EXPECT_EQ(0, s.lZ);

    // Events between two reads add up: 5 + 4 = 9 across, -3 - 2 = -5 down, and 120 - 360 = -240 on
    // the wheel.
    platctl::SendMouseMotion(5, -3);
    platctl::SendMouseMotion(4, -2);
    platctl::SendMouseWheel(120);
    platctl::SendMouseWheel(-360);
    // Buttons 0, 2 and 4 go down; 1 and 3 get a release without a press, which must leave them at
    // 0.
    for (int b = 0; b < 5; ++b)
        platctl::SendMouseButton(b, b % 2 == 0);
    s = MouseState(m);
    EXPECT_EQ(9, s.lX);
    EXPECT_EQ(-5, s.lY);
    EXPECT_EQ(-240, s.lZ);
    const BYTE buttons[8] = {0x80, 0, 0x80, 0, 0x80, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(buttons, s.rgbButtons, 8));

    s = MouseState(m);
    EXPECT_EQ(0, s.lX) << "movement is counted from the last read";
    EXPECT_EQ(0, s.lZ);
    EXPECT_EQ(0x80, s.rgbButtons[4]) << "buttons are states";

    // At the screen's edge the pointer stops, the movement does not.
    platctl::SendMouseMotion(-5000, 0);
    platctl::SendMouseMotion(-5000, 0);
    EXPECT_EQ(-10000, MouseState(m).lX);

    // The four-button record of c_dfDIMouse.
    ASSERT_EQ(DI_OK, m->Unacquire());
    ASSERT_EQ(DI_OK, m->SetDataFormat(&c_dfDIMouse));
    ASSERT_EQ(DI_OK, m->Acquire());
    platctl::SendMouseMotion(1, 2);
    DIMOUSESTATE small;
    std::memset(&small, 0xEE, sizeof small);
    ASSERT_EQ(DI_OK, m->GetDeviceState(sizeof small, &small));
    EXPECT_EQ(1, small.lX);
    EXPECT_EQ(2, small.lY);
    // Button 0 was pressed before the device was acquired again and is still reported. Button 4 is
    // down too, but this record has no byte for it.
    EXPECT_EQ(0x80, small.rgbButtons[0]);
    EXPECT_EQ(0, small.rgbButtons[3]);
    for (int b = 0; b < 5; b += 2)
        platctl::SendMouseButton(b, false);
}

TEST_F(DInputTest, ForegroundDeviceIsLostWithTheFocusAndComesBackByAcquire)
{
    IDirectInputDevice8A* k = Keyboard();
    // A second keyboard device that differs in its level alone, so any difference after the focus
    // loss comes from that level.
    IDirectInputDevice8A* back = Keyboard(DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
    IDirectInputDevice8A* m = Mouse();
    ASSERT_TRUE(k && back && m);
    platctl::SendKeyDown('W');
    EXPECT_EQ(0x80, Keys(k)[DIK_W]);

    platctl::SendFocusLost();
    platctl::SendKeyDown('Q'); // typed into another program
    platctl::SendMouseMotion(30, 30);
    Keys(k, DIERR_INPUTLOST);
    Keys(k, DIERR_INPUTLOST); // stays lost until acquired again or given up
    MouseState(m, DIERR_INPUTLOST);
    EXPECT_FALSE(platctl::IsMouseRelative()) << "the pointer is given back with the focus";
    EXPECT_EQ(0x80, Keys(back)[DIK_Q]) << "a background device keeps reading";
    EXPECT_EQ(DIERR_OTHERAPPHASPRIO, k->Acquire());
    // A refused Acquire leaves the device lost; it does not turn into one that was never acquired.
    Keys(k, DIERR_INPUTLOST);

    platctl::SendKeyUp('W');
    platctl::SendFocus(window);
    // Getting the focus back is not enough: the program must call Acquire itself before reads work
    // again.
    Keys(k, DIERR_INPUTLOST);
    ASSERT_EQ(DI_OK, k->Acquire());
    std::vector<BYTE> keys = Keys(k);
    EXPECT_EQ(0, keys[DIK_W]);
    EXPECT_EQ(0x80, keys[DIK_Q]) << "fresh state: what is down now";
    ASSERT_EQ(DI_OK, m->Acquire());
    EXPECT_TRUE(platctl::IsMouseRelative());
    // The 30 units sent while the focus was away are dropped, because acquiring starts the count
    // afresh.
    EXPECT_EQ(0, MouseState(m).lX) << "movement made in the background does not count";

    // Given up while lost: not acquired from then on.
    platctl::SendFocusLost();
    Keys(k, DIERR_INPUTLOST);
    // Unacquire has nothing to undo on a lost device and says so, yet it still changes the state:
    // later reads answer DIERR_NOTACQUIRED and no longer DIERR_INPUTLOST.
    EXPECT_EQ(DI_NOEFFECT, k->Unacquire());
    Keys(k, DIERR_NOTACQUIRED);
    platctl::SendKeyUp('Q');
}

TEST_F(DInputTest, FocusOnAnotherWindowOfTheGameLosesTheDeviceToo)
{
    IDirectInputDevice8A* k = Keyboard();
    ASSERT_NE(nullptr, k);
    HWND other = MakeWindow(); // shown: it becomes the active window
    ASSERT_EQ(other, GetForegroundWindow());
    // A foreground level is tied to the one window it was given, so focus on another window of the
    // same process counts as lost.
    Keys(k, DIERR_INPUTLOST);
    EXPECT_EQ(DIERR_OTHERAPPHASPRIO, k->Acquire());
    platctl::SendFocus(window);
    EXPECT_EQ(DI_OK, k->Acquire());
    Keys(k);
}

TEST_F(DInputTest, ExclusiveMouseHoldsThePointerWhileAcquired)
{
    IDirectInputDevice8A* m = Mouse();
    ASSERT_NE(nullptr, m);
    EXPECT_TRUE(platctl::IsMouseRelative());
    EXPECT_FALSE(platctl::IsCursorShown());

    // Only one holder; a non-exclusive mouse reads beside it.
    IDirectInputDevice8A* second = Make(GUID_SysMouse);
    ASSERT_EQ(DI_OK, second->SetDataFormat(&c_dfDIMouse2));
    ASSERT_EQ(DI_OK, second->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND));
    EXPECT_EQ(DIERR_OTHERAPPHASPRIO, second->Acquire());
    IDirectInputDevice8A* shared = Mouse(DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    platctl::SendMouseMotion(3, 4);
    // Each device keeps its own movement count: reading the shared mouse does not use up the 3
    // that the exclusive one reports next.
    EXPECT_EQ(3, MouseState(shared).lX);
    EXPECT_EQ(3, MouseState(m).lX);

    EXPECT_EQ(DI_OK, m->Unacquire());
    EXPECT_FALSE(platctl::IsMouseRelative());
    EXPECT_TRUE(platctl::IsCursorShown());
    EXPECT_EQ(DI_OK, second->Acquire()) << "free again";
    EXPECT_TRUE(platctl::IsMouseRelative());

    // The last reference going gives the pointer back.
    devices.erase(std::find(devices.begin(), devices.end(), second));
    EXPECT_EQ(0u, second->Release());
    EXPECT_FALSE(platctl::IsMouseRelative());
    EXPECT_EQ(DI_OK, m->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND))
        << "not acquired: the level can change";
}

TEST_F(DInputTest, ExclusiveKeyboardIsHeldByOneDeviceWithNonExclusiveOnesBeside)
{
    IDirectInputDevice8A* holder = Keyboard(DISCL_EXCLUSIVE | DISCL_FOREGROUND);
    IDirectInputDevice8A* beside = Keyboard(DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    ASSERT_TRUE(holder && beside);
    IDirectInputDevice8A* second = Make(GUID_SysKeyboard);
    ASSERT_EQ(DI_OK, second->SetDataFormat(&c_dfDIKeyboard));
    ASSERT_EQ(DI_OK, second->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND));
    EXPECT_EQ(DIERR_OTHERAPPHASPRIO, second->Acquire());
    EXPECT_FALSE(platctl::IsMouseRelative()) << "a keyboard leaves the pointer alone";
    platctl::SendKeyDown('E');
    EXPECT_EQ(0x80, Keys(holder)[DIK_E]);
    EXPECT_EQ(0x80, Keys(beside)[DIK_E]);
    platctl::SendKeyUp('E');
    // Losing the focus frees the slot as well.
    platctl::SendFocusLost();
    // The holder never called Unacquire. Losing the focus was enough to let the second device in,
    // and the old holder is now the one refused.
    Keys(holder, DIERR_INPUTLOST);
    platctl::SendFocus(window);
    EXPECT_EQ(DI_OK, second->Acquire());
    EXPECT_EQ(DIERR_OTHERAPPHASPRIO, holder->Acquire());
}

TEST_F(DInputTest, CapabilitiesDescribeTheDevices)
{
    IDirectInputDevice8A* k = Make(GUID_SysKeyboard);
    IDirectInputDevice8A* m = Make(GUID_SysMouse);
    DIDEVCAPS             caps;
    // The fill makes the zero expectations below meaningful, since a field that was skipped would
    // read 0xEEEEEEEE. dwSize is set afterwards because the call uses it to tell which record it
    // was given.
    std::memset(&caps, 0xEE, sizeof caps);
    caps.dwSize = sizeof caps;
    ASSERT_EQ(DI_OK, m->GetCapabilities(&caps));
    EXPECT_EQ(44u, caps.dwSize);
    EXPECT_EQ(DWORD(DIDC_ATTACHED), caps.dwFlags & DIDC_ATTACHED);
    EXPECT_EQ(DI8DEVTYPE_MOUSE, GET_DIDEVICE_TYPE(caps.dwDevType));
    EXPECT_EQ(3u, caps.dwAxes);
    EXPECT_EQ(5u, caps.dwButtons);
    EXPECT_EQ(0u, caps.dwPOVs);
    EXPECT_EQ(0u, caps.dwFFDriverVersion);

    ASSERT_EQ(DI_OK, k->GetCapabilities(&caps));
    EXPECT_EQ(DI8DEVTYPE_KEYBOARD, GET_DIDEVICE_TYPE(caps.dwDevType));
    EXPECT_EQ(0u, caps.dwAxes);
    EXPECT_GE(caps.dwButtons, 101u) << "every key of a 102-key keyboard";
    EXPECT_LE(caps.dwButtons, 255u);

    // The DirectX 3 record is 24 bytes: nothing after it is written.
    unsigned char raw[44];
    std::memset(raw, 0xEE, sizeof raw);
    DWORD size = sizeof(DIDEVCAPS_DX3);
    std::memcpy(raw, &size, 4);
    ASSERT_EQ(DI_OK, m->GetCapabilities(reinterpret_cast<DIDEVCAPS*>(raw)));
    DIDEVCAPS_DX3 old;
    std::memcpy(&old, raw, sizeof old);
    EXPECT_EQ(5u, old.dwButtons);
    for (size_t i = sizeof old; i < sizeof raw; ++i)
        EXPECT_EQ(0xEE, raw[i]) << i;

    // Neither 24 nor 44: the size must match one of the two known records, and one that lies
    // between them is refused rather than partly filled.
    caps.dwSize = 40;
    EXPECT_EQ(DIERR_INVALIDPARAM, m->GetCapabilities(&caps));
    EXPECT_EQ(E_POINTER, m->GetCapabilities(nullptr));
}

} // namespace
