// qD3DManager start-up and shutdown: the device it creates (adapter, type, behaviour flags,
// present parameters), the initial states, the description texts in the log, the failures,
// and who releases pD3D and pDev (copies, managers never initialised, repeated Init).
#include "d3dmanager_testing.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace mgrtest;

// Adds nothing to the base fixture. Each test creates its managers as locals, and their
// destructors shut them down at the end of the scope.
class InitTest : public ManagerTest
{
};

// The adapter found when a test sets none of its own; it appears in the adapter line and inside
// the device description.
const char kVirtual[] = "Quarn Software Rasterizer";

// The complete log of a successful Init on the default adapter, with the device and mode texts as
// the variable parts. It assumes that HAL and REF are both accepted, so tests with adapters of
// their own search for single lines instead.
std::string InitLog(const std::string& device, const std::string& mode)
{
    return std::string("   -> Device: HAL\n   -> Device: REF\n   -> Adapter akzeptiert: ") +
           kVirtual +
           "\nD3DManager:.EnumDevices -> OK\n   -- Enumeration beendet -- \n   Device [" + device +
           "] aktiviert! \n   " + mode +
           "\nD3DManager::CreateEnumDevice -> OK\nD3DManager::Init -> OK\n";
}

// Reads from the global device how it was created. Without a device the structure stays zeroed,
// and a zero adapter ordinal looks like the first adapter; the device type tells them apart, since
// D3DDEVTYPE_HAL is 1.
D3DDEVICE_CREATION_PARAMETERS Creation()
{
    D3DDEVICE_CREATION_PARAMETERS p = {};
    if (pDev)
        pDev->GetCreationParameters(&p);
    return p;
}

TEST_F(InitTest, CreatesAFullScreenDeviceInTheDefaultModeAndLogsEachStep)
{
    Probe m;
    ClearLog();
    ASSERT_TRUE(InitDefault(m));
    ASSERT_NE(pD3D, nullptr);
    ASSERT_NE(pDev, nullptr);
    EXPECT_EQ(Log(), Expected(InitLog(std::string("HAL (TnL Hardware): ") + kVirtual,
                                      "Mode: 640x480 16 Bit 16/0 Bit Depth/Stencil Buffer")));

    const D3DDEVICE_CREATION_PARAMETERS c = Creation();
    EXPECT_EQ(c.AdapterOrdinal, 0u);
    EXPECT_EQ(c.DeviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(c.hFocusWindow, Window());
    EXPECT_EQ(c.BehaviorFlags, (DWORD)D3DCREATE_HARDWARE_VERTEXPROCESSING);

    // GetBackBuffer adds a reference to the surface. It has to be released here, or the surface
    // would outlive the manager.
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(pDev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DSURFACE_DESC desc;
    back->GetDesc(&desc);
    back->Release();
    EXPECT_EQ(desc.Width, 640u);
    EXPECT_EQ(desc.Height, 480u);
    // X1R5G5B5 (24) sorts before R5G6B5 (23) and is of the 16-bit family too.
    EXPECT_EQ(desc.Format, D3DFMT_X1R5G5B5);

    // The enumeration block is gone; the chosen device record stays as a copy.
    EXPECT_EQ(m.List(), nullptr);
    ASSERT_NE(m.DeviceCopy(), nullptr);
    EXPECT_EQ(m.DeviceCopy()->DeviceType, D3DDEVTYPE_HAL);
    // More than one mode shows that the full device record was copied and not just the selected
    // mode. dwCurrentMode must still index the right entry in that copy.
    EXPECT_GT(m.DeviceCopy()->dwNumModes, 1u);
    const qModeInfo_tag& cur = m.DeviceCopy()->aModes[m.DeviceCopy()->dwCurrentMode];
    EXPECT_EQ(cur.dwWidth, 640u);
    EXPECT_EQ(cur.Format, D3DFMT_X1R5G5B5);
}

// The first three fields after the setting are compared with what the manager keeps, the last one
// with what actually reached CreateDevice.
struct SyncCase
{
    bool          vsync;
    D3DSWAPEFFECT swap;
    UINT          interval;
    const char*   traced; // what the device was given, as its trace prints it
};

TEST_F(InitTest, VerticalSyncChoosesFlipAtTheDefaultIntervalElseDiscardPresentedImmediately)
{
    // In the traced text, format 22 is X8R8G8B8 and 77 is D24X8, swap 2 is flip and 1 is discard.
    // The interval 0x80000000 is D3DPRESENT_INTERVAL_IMMEDIATE, and the default interval is 0.
    const SyncCase cases[] = {
        {true, D3DSWAPEFFECT_FLIP, D3DPRESENT_INTERVAL_DEFAULT,
         "{800x600 fmt 22, 1 buffers, swap 2, windowed 0, depth 1 fmt 77, flags 0x0, rate 0, "
         "interval 0x0}"},
        {false, D3DSWAPEFFECT_DISCARD, D3DPRESENT_INTERVAL_IMMEDIATE,
         "{800x600 fmt 22, 1 buffers, swap 1, windowed 0, depth 1 fmt 77, flags 0x0, rate 0, "
         "interval 0x80000000}"},
    };
    for (const SyncCase& c : cases)
    {
        // Starts each case with an empty trace, so exactly one CreateDevice call may be found
        // below.
        platctl::ResetAll();
        platctl::SetD3DTrace(true);
        Probe m;
        ASSERT_TRUE(m.Init(Window(), EngineModule(), 800, 600, 32, 24, 0, c.vsync, false, nullptr));
        const D3DPRESENT_PARAMETERS& p = m.Params();
        EXPECT_EQ(p.SwapEffect, c.swap);
        EXPECT_EQ(p.FullScreen_PresentationInterval, c.interval);
        EXPECT_EQ(p.FullScreen_RefreshRateInHz, 0u);
        EXPECT_EQ(p.BackBufferCount, 1u);
        EXPECT_EQ(p.MultiSampleType, D3DMULTISAMPLE_NONE);
        EXPECT_EQ(p.hDeviceWindow, Window());
        EXPECT_FALSE(p.Windowed);
        EXPECT_TRUE(p.EnableAutoDepthStencil);
        EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D24X8);
        EXPECT_EQ(p.Flags, 0u);
        auto created = Calls("IDirect3D8::CreateDevice");
        ASSERT_EQ(created.size(), 1u);
        // The recorded arguments hold more than the present parameters, hence a search instead of
        // a comparison.
        EXPECT_NE(created[0].args.find(c.traced), std::string::npos) << created[0].args;
        m.Shutdown();
    }
}

TEST_F(InitTest, LeavesLightingOffWhiteAmbientCcwCullingZBufferAndLinearFiltering)
{
    qD3DManager m;
    ASSERT_TRUE(InitDefault(m));
    struct State
    {
        D3DRENDERSTATETYPE state;
        DWORD              value;
    };
    // Direct3D 8 itself starts with lighting on and ambient 0, so these two show that the manager
    // sets them. Counter-clockwise culling and, with an automatic depth buffer, the enabled Z
    // buffer equal the start values and guard against being changed.
    const State states[] = {{D3DRS_AMBIENT, 0xFFFFFFFF},
                            {D3DRS_LIGHTING, FALSE},
                            {D3DRS_CULLMODE, D3DCULL_CCW},
                            {D3DRS_ZENABLE, D3DZB_TRUE}};
    for (const State& s : states)
    {
        // Starts from a value that none of the states expects, so a query that writes nothing
        // cannot pass.
        DWORD v = 0x12345678;
        ASSERT_EQ(pDev->GetRenderState(s.state, &v), D3D_OK);
        EXPECT_EQ(v, s.value) << (int)s.state;
    }
    DWORD mag = 0, min = 0;
    pDev->GetTextureStageState(0, D3DTSS_MAGFILTER, &mag);
    pDev->GetTextureStageState(0, D3DTSS_MINFILTER, &min);
    EXPECT_EQ(mag, (DWORD)D3DTEXF_LINEAR);
    EXPECT_EQ(min, (DWORD)D3DTEXF_LINEAR);
}

// Refusing the candidates tried earlier forces mixed processing on a device that could do better.
// No test data is needed, so it works without the globals that a recording callback would want.
bool OnlyMixed(D3DCAPS8*, DWORD b, D3DFORMAT)
{
    return b == D3DCREATE_MIXED_VERTEXPROCESSING;
}
// Compares for equality, which turns down 0x50 although it includes the hardware bit.
bool OnlyHardware(D3DCAPS8*, DWORD b, D3DFORMAT)
{
    return b == D3DCREATE_HARDWARE_VERTEXPROCESSING;
}

// Capabilities and callback steer the choice of behaviour flags; the flags and the text must then
// describe the same choice.
struct DescCase
{
    const char*      what;
    D3DDEVTYPE       type; // the only device type on the adapter
    DWORD            caps;
    qConfirmDeviceFn confirm;
    DWORD            flags;
    const char*      desc;
};

// Covers the four kinds of vertex processing for both device types. The HAL texts end with the
// adapter's name, the REF texts have none.
TEST_F(InitTest, TheDeviceDescriptionNamesTypeVertexProcessingAndForTheHalTheAdapter)
{
    // For the mixed HAL, kPure would lead to 0x50; OnlyMixed refuses that and 0x40, and 0x80 is
    // taken. The mixed REF starts at 0x40, because kHwTnl lacks the pure-device capability.
    const DescCase cases[] = {
        {"pure HAL", D3DDEVTYPE_HAL, kPure, nullptr, 0x50, "HAL (TnL Hardware exklusiv): Card"},
        {"hardware HAL", D3DDEVTYPE_HAL, kHwTnl, nullptr, 0x40, "HAL (TnL Hardware): Card"},
        {"mixed HAL", D3DDEVTYPE_HAL, kPure, OnlyMixed, 0x80, "HAL (TnL HW/SW Mix): Card"},
        {"software HAL", D3DDEVTYPE_HAL, 0, nullptr, 0x20, "HAL (TnL in Software): Card"},
        {"pure REF", D3DDEVTYPE_REF, kPure, nullptr, 0x50, "REF (TnL HW exklusiv simuliert)"},
        {"hardware REF", D3DDEVTYPE_REF, kPure, OnlyHardware, 0x40, "REF (TnL HW simuliert)"},
        {"mixed REF", D3DDEVTYPE_REF, kHwTnl, OnlyMixed, 0x80, "REF (TnL HW/SW Mix simuliert)"},
        {"software REF", D3DDEVTYPE_REF, 0, nullptr, 0x20, "REF (TnL in Software)"},
    };
    for (const DescCase& c : cases)
    {
        platctl::ResetAll();
        platctl::SetD3DAdapters(
            {Adapter("Card", {Mode(640, 480, D3DFMT_R5G6B5)},
                     {DeviceType(c.type, c.caps, {D3DFMT_R5G6B5}, {D3DFMT_D16})})});
        ClearLog();
        qD3DManager m;
        ASSERT_TRUE(InitDefault(m, 640, 480, 16, false, c.confirm)) << c.what;
        // Asks the created device, so the text is not merely checked against the manager's own
        // records.
        EXPECT_EQ(Creation().BehaviorFlags, c.flags) << c.what;
        EXPECT_EQ(Creation().DeviceType, c.type) << c.what;
        // A single line is searched for, because the rest of the log differs from case to case:
        // each adapter here has one device type, and a REF alone adds the line about the missing
        // HAL.
        const std::string line = std::string("   Device [") + c.desc + "] aktiviert! \n";
        if (kLogs)
        {
            EXPECT_NE(Log().find(Expected(line)), std::string::npos) << c.what << "\n" << Log();
        }
        else
        {
            EXPECT_EQ(Log(), "") << c.what;
        }
    }
}

struct DepthTextCase
{
    DWORD       minDepth, minStencil;
    const char* mode;
};

// 32 colour bits are requested throughout the test and the text still says 16 Bit; just the size
// and the depth/stencil part follow the chosen mode.
TEST_F(InitTest, TheModeTextSays16BitWhateverTheFormatAndNamesTheDepthStencilFormat)
{
    // The text names the format found, not the minimum asked for: 24/4 yields D24S8, which comes
    // before D24X4S4, and is therefore logged as 24/8.
    const DepthTextCase cases[] = {
        {16, 0, "Mode: 800x600 16 Bit 16/0 Bit Depth/Stencil Buffer"},
        {15, 1, "Mode: 800x600 16 Bit 15/1 Bit Depth/Stencil Buffer"},
        {24, 0, "Mode: 800x600 16 Bit 24/0 Bit Depth/Stencil Buffer"},
        {24, 8, "Mode: 800x600 16 Bit 24/8 Bit Depth/Stencil Buffer"},
        {24, 4, "Mode: 800x600 16 Bit 24/8 Bit Depth/Stencil Buffer"},
        {32, 0, "Mode: 800x600 16 Bit 32/0 Bit Depth/Stencil Buffer"},
    };
    for (const DepthTextCase& c : cases)
    {
        // The manager of the previous round wrote its shutdown line when it was destroyed at the
        // end of the loop body. Without clearing, that line would lead this round's log.
        ClearLog();
        qD3DManager m;
        ASSERT_TRUE(m.Init(Window(), EngineModule(), 800, 600, 32, c.minDepth, c.minStencil, false,
                           false, nullptr));
        EXPECT_EQ(Log(), Expected(InitLog(std::string("HAL (TnL Hardware): ") + kVirtual, c.mode)));
    }

    // D24X4S4 is reached only where D24S8 is missing.
    platctl::SetD3DAdapters(
        {Adapter("A", {Mode(640, 480, D3DFMT_X8R8G8B8)},
                 {DeviceType(D3DDEVTYPE_HAL, kHwTnl, {D3DFMT_X8R8G8B8}, {D3DFMT_D24X4S4})})});
    // Again removes the last loop round's shutdown line before the next manager starts.
    ClearLog();
    qD3DManager m;
    ASSERT_TRUE(m.Init(Window(), EngineModule(), 640, 480, 32, 24, 4, false, false, nullptr));
    if (kLogs)
    {
        EXPECT_NE(Log().find("   Mode: 640x480 16 Bit 24/4 Bit Depth/Stencil Buffer\r\n"),
                  std::string::npos);
    }
}

TEST_F(InitTest, ALongAdapterDescriptionIsCutToTheRecordsSize)
{
    // A driver may fill the whole 512-byte field without a terminator; the engine reads at
    // most 511 characters of it, and the device description keeps 255 of those.
    for (const bool terminated : {true, false})
    {
        platctl::ResetAll();
        platctl::D3DAdapterDesc a = SimpleAdapter("", {Mode(640, 480, D3DFMT_R5G6B5)});
        char*                   text = a.identifier.Description;
        // Fills the field to its last byte, which leaves it without a terminator unless the next
        // step adds one.
        memset(text, 'x', sizeof(a.identifier.Description));
        // With the terminator the name has 511 characters. Without it reading must stop at the
        // same length, so both rounds expect identical output.
        if (terminated)
            text[sizeof(a.identifier.Description) - 1] = '\0';
        platctl::SetD3DAdapters({a});
        const std::string name(511, 'x');
        ClearLog();
        {
            qD3DManager m;
            ASSERT_TRUE(InitDefault(m)) << terminated;
        }
        // The prefix "HAL (TnL Hardware): " takes 20 characters, which leaves room for 235 of the
        // name within 255. The adapter line above it in the log still carries all 511.
        const std::string desc = ("HAL (TnL Hardware): " + name).substr(0, 255);
        const std::string log = Log();
        if (kLogs)
        {
            EXPECT_NE(log.find("   -> Adapter akzeptiert: " + name + "\r\n"), std::string::npos)
                << terminated;
            EXPECT_NE(log.find("   Device [" + desc + "] aktiviert! \r\n"), std::string::npos)
                << terminated;
        }
        else
        {
            EXPECT_EQ(log, "") << terminated;
        }
    }
}

// Both modes have the same format, so sorting puts 640x480 at index 0 although 800x600 was
// reported first. That smaller mode is what Init falls back to, not the first one reported.
TEST_F(InitTest, ASizeThatNoModeHasTakesModeZeroOfTheChosenDevice)
{
    platctl::SetD3DAdapters(
        {SimpleAdapter("A", {Mode(800, 600, D3DFMT_X8R8G8B8), Mode(640, 480, D3DFMT_X8R8G8B8)})});
    Probe m;
    ASSERT_TRUE(InitDefault(m, 1024, 768, 32));
    EXPECT_EQ(m.Params().BackBufferWidth, 640u);
    EXPECT_EQ(m.Params().BackBufferHeight, 480u);
    EXPECT_EQ(m.DeviceCopy()->dwCurrentMode, 0u);
}

// The usable adapter sits in record 0 but has Direct3D number 1. Passing the record index to
// CreateDevice would address the adapter that was skipped.
TEST_F(InitTest, TheDeviceIsCreatedOnTheAdapterNumberTheChosenRecordCameFrom)
{
    platctl::SetD3DAdapters({Adapter("Unusable", {Mode(640, 480, D3DFMT_R5G6B5)}, {}),
                             SimpleAdapter("Usable", {Mode(640, 480, D3DFMT_R5G6B5)})});
    qD3DManager m;
    ASSERT_TRUE(InitDefault(m));
    EXPECT_EQ(Creation().AdapterOrdinal, 1u);
}

// The call that fails, its code, the resulting log and whether the Direct3D object is still there
// after the failed Init.
struct FailureCase
{
    const char* what;
    const char* method;
    HRESULT     code;
    std::string log;
    bool        d3dMade;
};

// Init does not clean up after a failure: what was created before it stays until the next Init or
// Shutdown. The manager must remain usable in between.
TEST_F(InitTest, FailuresEndInitWithTheirLogLinesAndShutdownReleasesWhatWasMade)
{
    const std::string enumerated = std::string("   -> Device: HAL\n   -> Device: REF\n"
                                               "   -> Adapter akzeptiert: ") +
                                   kVirtual + "\nD3DManager:.EnumDevices -> OK\n";
    // The failing step logs first and Init adds its own line after it. A failing CreateDevice
    // comes after a complete enumeration, so those lines stand in front; a failing identifier
    // comes before any device line.
    const FailureCase cases[] = {
        {"no Direct3D", "Direct3DCreate8", E_FAIL, "D3DManager::Init -> Direct3DCreate8() failed\n",
         false},
        {"no device", "IDirect3D8::CreateDevice", D3DERR_NOTAVAILABLE,
         enumerated +
             ErrorLog("D3DERR_NOTAVAILABLE",
                      "D3DManager::CreateEnumDevice -> CreateDevice() failed\n") +
             "D3DManager::Init -> CreateEnumDevice failed\n",
         true},
        {"no adapter identifier", "IDirect3D8::GetAdapterIdentifier", D3DERR_INVALIDCALL,
         ErrorLog("D3DERR_INVALIDCALL",
                  "D3DManager::EnumDeviceList -> GetAdapterIdentifier() failed\n") +
             "D3DManager::Init -> EnumDeviceList() failed\n",
         true},
    };
    for (const FailureCase& c : cases)
    {
        platctl::ResetAll();
        // The failure strikes one call only: the second InitDefault below succeeds without a reset
        // in between.
        platctl::FailCall(c.method, c.code);
        ClearLog();
        {
            Probe m;
            EXPECT_FALSE(InitDefault(m)) << c.what;
            // Read before the retry, which writes its own lines to the same log.
            EXPECT_EQ(Log(), Expected(c.log)) << c.what;
            EXPECT_EQ(pDev, nullptr) << c.what;
            EXPECT_EQ(pD3D != nullptr, c.d3dMade) << c.what;
            // The block stays for the next Init, which succeeds and reuses it.
            EXPECT_NE(m.List(), nullptr) << c.what;
            EXPECT_TRUE(InitDefault(m)) << c.what;
            m.Shutdown();
            EXPECT_EQ(pD3D, nullptr) << c.what;
            EXPECT_EQ(platctl::LiveD3DObjects(), 0) << c.what;
        }
    }
}

TEST_F(InitTest, ShutdownReleasesEverythingAndMayBeCalledAgain)
{
    {
        qD3DManager m;
        ASSERT_TRUE(InitDefault(m));
        // At least the Direct3D object and the device are alive; the count may include surfaces as
        // well.
        EXPECT_GE(platctl::LiveD3DObjects(), 2);
        ClearLog();
        EXPECT_TRUE(m.Shutdown());
        EXPECT_EQ(pD3D, nullptr);
        EXPECT_EQ(pDev, nullptr);
        EXPECT_EQ(platctl::LiveD3DObjects(), 0);
        // The second call finds nothing to release, yet reports success and logs its line again.
        EXPECT_TRUE(m.Shutdown());
        EXPECT_EQ(Log(), Expected("D3DManager::Shutdown -> OK\nD3DManager::Shutdown -> OK\n"));
        // Drops both shutdown lines, so what the log holds after the scope comes from the
        // destructor alone.
        ClearLog();
    }
    // The destructor shuts down once more.
    EXPECT_EQ(Log(), Expected("D3DManager::Shutdown -> OK\n"));

    ClearLog();
    // Shutdown also has to cope with a manager on which Init was never called.
    qD3DManager never;
    EXPECT_TRUE(never.Shutdown());
    EXPECT_EQ(Log(), Expected("D3DManager::Shutdown -> OK\n"));
}

// pD3D and pDev are globals that any manager can reach, so each manager must know whether it
// created them. Releasing them without that knowledge would take the device away from its owner.
TEST_F(InitTest, OnlyTheManagerThatMadeTheDeviceReleasesIt)
{
    Probe owner;
    ASSERT_TRUE(InitDefault(owner));
    // The pointer and the object count serve as a baseline; after the other managers are gone both
    // must be unchanged.
    IDirect3DDevice8* device = pDev;
    const int         live = platctl::LiveD3DObjects();

    // A manager never initialised, and its destruction.
    {
        // Shut down twice, once by the call and once by the destructor, and neither may touch the
        // owner's device.
        qD3DManager other;
        other.Shutdown();
    }
    EXPECT_EQ(pDev, device);

    // A copy and an assignment: they get their own device record, never the device.
    {
        Probe copy(owner);
        ASSERT_NE(copy.DeviceCopy(), nullptr);
        // The pointers must differ while the contents agree: with a shared record, the end of one
        // manager would leave the other with a dangling pointer.
        EXPECT_NE(copy.DeviceCopy(), owner.DeviceCopy());
        EXPECT_EQ(copy.DeviceCopy()->dwNumModes, owner.DeviceCopy()->dwNumModes);
        EXPECT_EQ(copy.Params().BackBufferWidth, owner.Params().BackBufferWidth);
        Probe assigned;
        assigned = owner;
        ASSERT_NE(assigned.DeviceCopy(), nullptr);
        EXPECT_NE(assigned.DeviceCopy(), owner.DeviceCopy());
        // Goes through a reference to reach the same object. Freeing the old record before copying
        // would destroy the source here, which the check after it would expose.
        const auto& self = assigned;
        assigned = self; // self-assignment keeps its record
        ASSERT_NE(assigned.DeviceCopy(), nullptr);
        // The copy is shut down explicitly and the assigned manager by its destructor alone, so
        // both ways out are covered.
        copy.Shutdown();
    }
    EXPECT_EQ(pDev, device);
    EXPECT_EQ(platctl::LiveD3DObjects(), live);
    // The owner still resets and shuts down its device.
    EXPECT_TRUE(owner.Reset(0, 0, 0, false));
    owner.Shutdown();
    EXPECT_EQ(pDev, nullptr);
    EXPECT_EQ(platctl::LiveD3DObjects(), 0);
}

// A second Init has to release the old device and Direct3D object before it replaces the globals;
// otherwise nobody could reach them any more.
TEST_F(InitTest, ARepeatedInitReplacesTheFirstDeviceInsteadOfLeakingIt)
{
    qD3DManager m;
    ASSERT_TRUE(InitDefault(m));
    // The second mode differs in size and depth, but the number of live objects must come out the
    // same.
    const int live = platctl::LiveD3DObjects();
    ASSERT_TRUE(InitDefault(m, 800, 600, 32));
    EXPECT_EQ(platctl::LiveD3DObjects(), live);

    // Another manager taking over the globals releases the ones it replaces; the first one
    // then leaves the second one's device alone.
    qD3DManager second;
    ASSERT_TRUE(InitDefault(second));
    EXPECT_EQ(platctl::LiveD3DObjects(), live);
    // The first manager once created a device, but that one has been replaced. Its Shutdown must
    // notice this and leave the current device to the second manager.
    m.Shutdown();
    EXPECT_NE(pDev, nullptr);
    second.Shutdown();
    EXPECT_EQ(platctl::LiveD3DObjects(), 0);
}

} // namespace
