// qD3DManager lost device: what CheckReset answers in each device state, Reset between the
// game's callbacks, the new modes it picks from the device copy, the present parameters it
// keeps, and a reset that Direct3D refuses while a default-pool resource is alive.
#include "d3dmanager_testing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace mgrtest;

// The callbacks given to SetResetFuncs are plain functions with no object behind them, so the
// state they share with a test is static. It outlives each test, and SetUp has to put it back: no
// events, both answers true, no buffer. Before and After only record and answer, while
// ReleaseBuffer and CreateBuffer act as a game's real pair.
class ResetTest : public ManagerTest
{
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        g_events.clear();
        g_beforeAnswer = true;
        g_afterAnswer = true;
        g_buffer = nullptr;
    }
    void TearDown() override
    {
        // A test may end with the buffer alive, as the one that recreates it after a reset does.
        // The reference is dropped here, before the base class tears down.
        if (g_buffer)
            g_buffer->Release();
        g_buffer = nullptr;
        ManagerTest::TearDown();
    }

    static std::vector<std::string> g_events;
    static bool                     g_beforeAnswer;
    static bool                     g_afterAnswer;
    static IDirect3DVertexBuffer8*  g_buffer; // a default-pool resource of the game

    // The text carries the device's Reset count at the moment of the call, so comparing g_events
    // proves the order: 0 in Before and 1 in After means that the reset ran between them.
    static bool Before()
    {
        g_events.push_back("before, resets so far " +
                           std::to_string(platctl::D3DCallCount("IDirect3DDevice8::Reset")));
        return g_beforeAnswer;
    }
    static bool After()
    {
        g_events.push_back("after, resets so far " +
                           std::to_string(platctl::D3DCallCount("IDirect3DDevice8::Reset")));
        return g_afterAnswer;
    }
    static bool ReleaseBuffer()
    {
        g_events.push_back("release");
        if (g_buffer)
            g_buffer->Release();
        // Cleared so that neither TearDown nor a second call releases the same reference again.
        g_buffer = nullptr;
        return true;
    }
    // Overwrites g_buffer without releasing it, so it may run only while the pointer is null. The
    // default pool matters: Direct3D 8 refuses a Reset while such a resource exists.
    static bool CreateBuffer()
    {
        g_events.push_back("create");
        return pDev->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &g_buffer) ==
               D3D_OK;
    }
};

std::vector<std::string> ResetTest::g_events;
bool                     ResetTest::g_beforeAnswer;
bool                     ResetTest::g_afterAnswer;
IDirect3DVertexBuffer8*  ResetTest::g_buffer;

// The answer reads as "go on drawing": true for a working device and for one still lost, false
// only at D3DERR_DEVICENOTRESET, when Reset can succeed. That last state is also the only one that
// writes a log line.
TEST_F(ResetTest, CheckResetAsksForAResetOnlyOnceTheDeviceCanBeReset)
{
    Probe m;
    ASSERT_TRUE(InitDefault(m));
    m.SetResetFuncs(nullptr, nullptr);
    ClearLog();

    EXPECT_TRUE(m.CheckReset()) << "a working device: draw";
    EXPECT_EQ(m.Result(), D3D_OK);
    EXPECT_EQ(Log(), "");

    platctl::LoseDevice();
    EXPECT_TRUE(m.CheckReset()) << "lost, not resettable yet: the game goes on drawing";
    EXPECT_EQ(m.Result(), D3DERR_DEVICELOST);
    EXPECT_EQ(Log(), "");
    // Drawing on the lost device fails quietly, as Direct3D 8 lets it.
    pDev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    pDev->Present(nullptr, nullptr, nullptr, nullptr);

    platctl::RestoreDevice();
    EXPECT_FALSE(m.CheckReset()) << "the window is back: reset now";
    EXPECT_EQ(m.Result(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(Log(), Expected("D3DManager::CheckReset -> Ergebnis: Device not reset\n"));

    ClearLog();
    // Width 0 keeps the current mode. With both callbacks null, Reset goes straight to the device.
    ASSERT_TRUE(m.Reset(0, 0, 0, false));
    EXPECT_TRUE(m.CheckReset());
    EXPECT_EQ(Log(), Expected("D3DManager::Reset() -> OK\n"));
}

// In the third case the device has been reset (count 1) although the answer is false: a failing
// After callback withholds the OK line but undoes nothing.
TEST_F(ResetTest, ResetRunsBetweenTheCallbacksAndAnswersWhatTheAfterCallbackSays)
{
    struct Case
    {
        const char*              what;
        bool                     before, after;
        bool                     result;
        std::vector<std::string> events;
        int                      resets;
        const char*              log;
    };
    const Case cases[] = {
        {"both agree",
         true,
         true,
         true,
         {"before, resets so far 0", "after, resets so far 1"},
         1,
         "D3DManager::Reset() -> OK\n"},
        {"before refuses: nothing happens", false, true, false, {"before, resets so far 0"}, 0, ""},
        {"after fails: no OK line",
         true,
         false,
         false,
         {"before, resets so far 0", "after, resets so far 1"},
         1,
         ""},
    };
    for (const Case& c : cases)
    {
        // Sets the call counts back to 0. Without it the second case would record "resets so far
        // 1", left over from the first.
        platctl::ResetAll();
        Probe m;
        ASSERT_TRUE(InitDefault(m));
        m.SetResetFuncs(Before, After);
        g_events.clear();
        g_beforeAnswer = c.before;
        g_afterAnswer = c.after;
        ClearLog();
        EXPECT_EQ(m.Reset(0, 0, 0, false), c.result) << c.what;
        EXPECT_EQ(g_events, c.events) << c.what;
        EXPECT_EQ(platctl::D3DCallCount("IDirect3DDevice8::Reset"), c.resets) << c.what;
        EXPECT_EQ(Log(), Expected(c.log)) << c.what;
        m.Shutdown();
    }
}

// w, h, bits and vsync are the arguments of Reset, the expect fields and format what must come
// out. The init fields default to 640x480 at 16 bits, so a row names them only to start elsewhere.
struct ModeCase
{
    const char* what;
    DWORD       w, h, bits;
    bool        vsync;
    DWORD       expectW, expectH;
    D3DFORMAT   format;
    const char* modeLine;                                // "" when the mode did not change
    DWORD       initW = 640, initH = 480, initBits = 16; // the mode Init chose
};

// 800x600 is offered in both formats, so the bits decide: 24 takes X8R8G8B8, 16 takes R5G6B5.
// 1024x768 exists only as X8R8G8B8 and is taken even at 16 bits. The last row starts in mode 2,
// because a fallback to mode 0 would look right when starting from 640x480 at 16 bits.
TEST_F(ResetTest, ANewModeComesFromTheDeviceCopyWithTheSameRuleAsTheDefaultMode)
{
    platctl::SetD3DAdapters(
        {SimpleAdapter("A", {Mode(640, 480, D3DFMT_R5G6B5), Mode(800, 600, D3DFMT_R5G6B5),
                             Mode(800, 600, D3DFMT_X8R8G8B8), Mode(1024, 768, D3DFMT_X8R8G8B8)})});
    const ModeCase cases[] = {
        {"true colour at 24 bits", 800, 600, 24, false, 800, 600, D3DFMT_X8R8G8B8,
         "      --- Mode: 800x600 16 Bit 16/0 Bit Depth/Stencil Buffer\n"},
        {"16-bit at 16 bits", 800, 600, 16, false, 800, 600, D3DFMT_R5G6B5,
         "      --- Mode: 800x600 16 Bit 16/0 Bit Depth/Stencil Buffer\n"},
        {"the only 1024x768 mode at 16 bits", 1024, 768, 16, false, 1024, 768, D3DFMT_X8R8G8B8,
         "      --- Mode: 1024x768 16 Bit 16/0 Bit Depth/Stencil Buffer\n"},
        {"a size not offered keeps the current mode", 1600, 1200, 32, true, 640, 480, D3DFMT_R5G6B5,
         "      --- Mode: 640x480 16 Bit 16/0 Bit Depth/Stencil Buffer\n"},
        {"the current mode, not mode 0", 1600, 1200, 16, false, 800, 600, D3DFMT_X8R8G8B8,
         "      --- Mode: 800x600 16 Bit 16/0 Bit Depth/Stencil Buffer\n", 800, 600, 32},
    };
    for (const ModeCase& c : cases)
    {
        Probe m;
        ASSERT_TRUE(InitDefault(m, c.initW, (WORD)c.initH, c.initBits)) << c.what;
        ClearLog();
        ASSERT_TRUE(m.Reset(c.w, c.h, c.bits, c.vsync)) << c.what;
        const D3DPRESENT_PARAMETERS& p = m.Params();
        EXPECT_EQ(p.BackBufferWidth, c.expectW) << c.what;
        EXPECT_EQ(p.BackBufferHeight, c.expectH) << c.what;
        EXPECT_EQ(p.BackBufferFormat, c.format) << c.what;
        EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D16) << c.what;
        // The flag counts even when the size is refused: the 1600x1200 row with vsync keeps
        // 640x480 but still changes to FLIP.
        EXPECT_EQ(p.SwapEffect, c.vsync ? D3DSWAPEFFECT_FLIP : D3DSWAPEFFECT_DISCARD) << c.what;

        // Params shows what the manager asked for, the back buffer what the device really made.
        // GetBackBuffer adds a reference, which has to go before the manager shuts down.
        IDirect3DSurface8* back = nullptr;
        ASSERT_EQ(pDev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
        D3DSURFACE_DESC desc;
        back->GetDesc(&desc);
        back->Release();
        EXPECT_EQ(desc.Width, c.expectW) << c.what;
        EXPECT_EQ(desc.Format, c.format) << c.what;
        // The first line appears for a requested size even if the mode in use is kept.
        EXPECT_EQ(Log(), Expected(std::string("Neuer Mode bei Reset verlangt:\n") + c.modeLine +
                                  "D3DManager::Reset() -> OK\n"))
            << c.what;
        m.Shutdown();
    }
}

TEST_F(ResetTest, TheSwapEffectFollowsTheNewFlagWhileRateAndIntervalStayAsCreated)
{
    Probe m;
    // Created without vsync, which gives the immediate interval and the rate 0 expected after the
    // reset with vsync.
    ASSERT_TRUE(InitDefault(m, 640, 480, 16, false));
    ASSERT_TRUE(m.Reset(800, 600, 16, true));
    EXPECT_EQ(m.Params().SwapEffect, D3DSWAPEFFECT_FLIP);
    EXPECT_EQ(m.Params().FullScreen_PresentationInterval, (UINT)D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_EQ(m.Params().FullScreen_RefreshRateInHz, 0u);

    // Width 0: the current mode, the other arguments unused.
    ClearLog();
    ASSERT_TRUE(m.Reset(0, 480, 32, false));
    // The call passed false, yet FLIP from the reset before it stays, since width 0 skips the flag
    // together with the size.
    EXPECT_EQ(m.Params().SwapEffect, D3DSWAPEFFECT_FLIP);
    EXPECT_EQ(m.Params().BackBufferWidth, 800u);
    EXPECT_EQ(Log(), Expected("D3DManager::Reset() -> OK\n"));
}

TEST_F(ResetTest, ALiveDefaultPoolResourceMakesTheResetFailUntilTheGameReleasesIt)
{
    Probe m;
    ASSERT_TRUE(InitDefault(m));
    ASSERT_TRUE(CreateBuffer());
    // CreateBuffer was called directly and recorded "create", which would spoil the check for an
    // empty list below.
    g_events.clear();
    // With no before callback nothing releases the buffer, so the device itself refuses the reset.
    m.SetResetFuncs(nullptr, After);
    platctl::ClearMessageBoxes();
    ClearLog();
    EXPECT_FALSE(m.Reset(0, 0, 0, false));
    EXPECT_EQ(m.Result(), D3DERR_INVALIDCALL);
    EXPECT_TRUE(g_events.empty()) << "the after-reset callback runs only after a reset";
    EXPECT_EQ(Log(),
              Expected(ErrorLog("D3DERR_INVALIDCALL", "D3DManager::Reset -> Reset() failed\n")));
    EXPECT_EQ(platctl::MessageBoxes().size(), kLogs ? 1u : 0u);

    // The game's pair: release before, create again after.
    m.SetResetFuncs(ReleaseBuffer, CreateBuffer);
    g_events.clear();
    ClearLog();
    // The same manager is used again: a refused reset must leave it able to try once more.
    EXPECT_TRUE(m.Reset(0, 0, 0, false));
    EXPECT_EQ(g_events, (std::vector<std::string>{"release", "create"}));
    EXPECT_NE(g_buffer, nullptr);
    EXPECT_EQ(Log(), Expected("D3DManager::Reset() -> OK\n"));
}

// The manager never had Init called. CheckReset answers true, so a game loop does not ask for a
// reset, and Reset fails before reaching a callback, both with width 0 and with a new size.
TEST_F(ResetTest, WithoutADeviceThereIsNothingToTestOrReset)
{
    qD3DManager m;
    m.SetResetFuncs(Before, After);
    EXPECT_TRUE(m.CheckReset());
    EXPECT_FALSE(m.Reset(0, 0, 0, false));
    EXPECT_FALSE(m.Reset(800, 600, 16, false));
    EXPECT_TRUE(g_events.empty());
}

} // namespace
