// qVidPlayer against the DirectShow library: Init's graph, owner, style and centring (odd
// differences, windows wider than the screen), scaling on every Render, the loop ending on the
// clip's end after its real duration, on Escape, on a closed window or a decoding failure, the
// callback's Play, Pause, Stop and Restart and their effect on the position, failures at each
// step with their debugger-output text (debug library only), COM and reference ownership of
// copies, Shutdown twice, missing, too long and truncated file names.
#include "qtestutil.h"
#include "testclip.h"

#include "quarneng.h"

#include <platctl.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// The stepped clock counts in nanoseconds, so a number of milliseconds is multiplied by kMs before
// it goes to AdvanceClock.
const uint64_t kMs = 1000000ull;
// The clock starts at 500000 ms rather than zero; ElapsedMs takes that off again, so it reads 0
// right after UseSteppedClock(kStart).
const uint64_t kStart = 500000 * kMs;

// The game's callback: a plain function, so the test's steps go through a global.
std::function<void()> g_pass;
// Set to zero in SetUp but not between the cases of one test, so a test that renders twice and
// wants a fresh count resets it itself.
int                   g_passes = 0;
void Callback()
{
    // Counted before the step runs, so a pass whose step shuts the player down is still included.
    ++g_passes;
    if (g_pass)
        g_pass();
}

// Milliseconds the stepped clock has moved since kStart.
uint64_t ElapsedMs() { return (timeGetTime() - (DWORD)(kStart / kMs)); }

// The debugger output a failed call with this code leaves: its text cut to the 64-character
// buffer, then a line feed; nothing in the release library.
std::vector<std::string> FailureOutput(HRESULT hr)
{
#ifdef _DEBUG
    char text[64];
    // The expected text is looked up at run time, so no wording is fixed here. The two entries
    // returned mean that the text and the line feed reach the debugger output as two separate
    // strings.
    AMGetErrorTextA(hr, text, sizeof(text));
    return {text, "\n"};
#else
    (void)hr;
    // An empty list still makes a strict check: compared with DebugOutput, it demands that the
    // release library wrote nothing.
    return {};
#endif
}

// The fixture puts the clock, the debugger output and the callback into a known state, and
// TearDown then demands that no DirectShow object and no COM initialisation is left. Players are
// locals of the test body, so their destructors have run by then and are checked as well.
class VidPlayerTest : public qtest::TempDirTest
{
protected:
    void SetUp() override
    {
        qtest::TempDirTest::SetUp();
        g_pass = nullptr;
        g_passes = 0;
        // Time now moves only through AdvanceClock. A test that lets Render play to the clip's end
        // has to advance the clock from its callback or switch to the real clock.
        platctl::UseSteppedClock(kStart);
        platctl::ClearDebugOutput();
    }
    void TearDown() override
    {
        // Many steps capture locals of the test body by reference. Those locals no longer exist
        // here, so the function is dropped before anything could call it.
        g_pass = nullptr;
        EXPECT_EQ(0, platctl::LiveDShowObjects());
        EXPECT_EQ(0, platctl::ComInitCount());
        qtest::TempDirTest::TearDown();
    }
    // Returns the name even when writing failed, because EXPECT_TRUE does not leave the function;
    // the caller's Init then fails too. A test that needs a second clip beside the first gives it
    // another name.
    std::string Clip(testclip::ClipSpec spec = testclip::ClipSpec(), const std::string& name = "clip.avi")
    {
        std::string error;
        EXPECT_TRUE(testclip::WriteClip(name, spec, &error)) << error;
        return name;
    }
    static testclip::ClipSpec Sized(int w, int h, int frames = 3)
    {
        testclip::ClipSpec s;
        s.width = w;
        s.height = h;
        s.frames = frames;
        return s;
    }
    static RECT VideoRect()
    {
        // Zeroed first, so a failed GetWindowRect gives an empty rectangle at 0,0 and not stack
        // contents.
        RECT r = {};
        GetWindowRect(platctl::DShowVideoWindow(), &r);
        return r;
    }
    // Replaces the displays with a single one whose desktop mode is its only mode. Call it before
    // Init, which centres the window.
    static void Screen(int w, int h)
    {
        platctl::DisplayDesc d;
        d.name = "screen";
        d.desktop = {w, h, 60, 32};
        d.modes = {d.desktop};
        platctl::SetHeadlessDisplays({d});
    }
    // A window of the game's, for the player to own the video window.
    static HWND GameWindow(DWORD style)
    {
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "VidPlayerGame";
        RegisterClassExA(&wc); // once per process; later calls find it registered
        // The caller owns the window and destroys it once the players that had it as owner are
        // gone.
        return CreateWindowExA(0, "VidPlayerGame", "game", style, 0, 0, 1024, 768, nullptr, nullptr,
                               nullptr, nullptr);
    }
    // Each callback moves the clock on by one step.
    static void StepClock(uint64_t ms)
    {
        // The step is captured by value because the lambda outlives this call. With 10 ms steps
        // the time elapsed is ten times the number of passes.
        g_pass = [ms] { platctl::AdvanceClock(ms * kMs); };
    }
};

// ---- Init ------------------------------------------------------------------------------------

TEST_F(VidPlayerTest, InitCentresTheVideoWindowOnTheScreen)
{
    struct Case
    {
        // The expected corner is half the difference between screen and clip, truncated towards
        // zero: (1023 - 320) / 2 = 351, and (800 - 1008) / 2 = -104. A clip larger than the screen
        // is therefore cut off equally on both sides and is not moved to 0.
        int screenW, screenH, clipW, clipH;
        int left, top;
    } cases[] = {
        {1024, 768, 64, 48, 480, 360},
        {1023, 767, 320, 241, 351, 263},  // odd differences truncate
        {800, 600, 1008, 64, -104, 268},  // wider than the screen: negative left
        {640, 480, 64, 700, 288, -110},   // taller than the screen
    };
    for (const Case& c : cases)
    {
        Screen(c.screenW, c.screenH);
        const std::string file = Clip(Sized(c.clipW, c.clipH), "centre.avi");
        qVidPlayer        player;
        ASSERT_TRUE(player.Init(file.c_str(), nullptr));
        const RECT r = VideoRect();
        EXPECT_EQ(c.left, r.left) << c.clipW << " on " << c.screenW;
        EXPECT_EQ(c.top, r.top) << c.clipH << " on " << c.screenH;
        EXPECT_EQ(c.clipW, r.right - r.left) << "native size";
        player.Shutdown();
    }
    // Checked after the loop, so it covers the Init and Shutdown of the four cases together.
    EXPECT_TRUE(platctl::DebugOutput().empty());
}

TEST_F(VidPlayerTest, OwnerMakesTheVideoWindowAChildWithoutOneItStaysTopLevel)
{
    // WS_VISIBLE matters: IsWindowVisible is true for a child only when its parent is visible too,
    // so the SW_SHOW check below would fail with a hidden game window.
    HWND game = GameWindow(WS_POPUP | WS_VISIBLE);
    ASSERT_NE(nullptr, game);
    const std::string file = Clip();
    {
        qVidPlayer player;
        ASSERT_TRUE(player.Init(file.c_str(), game));
        HWND video = platctl::DShowVideoWindow();
        EXPECT_EQ(game, GetParent(video));
        // The mask keeps the top byte of the style and drops WS_VISIBLE, so the comparison does
        // not depend on whether the window is already shown.
        EXPECT_EQ(0x46000000u, (DWORD)GetWindowLongA(video, GWL_STYLE) & 0xFF000000u & ~(DWORD)WS_VISIBLE);
        ASSERT_TRUE(player.SetWindowStyleEx(WS_EX_TOOLWINDOW));
        // The whole extended style is compared, so SetWindowStyleEx has to replace the old value
        // and not add to it.
        EXPECT_EQ((LONG)WS_EX_TOOLWINDOW, GetWindowLongA(video, GWL_EXSTYLE));
        ASSERT_TRUE(player.SetShowWindow(SW_SHOW));
        EXPECT_TRUE(IsWindowVisible(video));
        ASSERT_TRUE(player.SetShowWindow(SW_HIDE));
        EXPECT_FALSE(IsWindowVisible(video));
        player.Shutdown();
        // Exactly two calls by now: one in Init that sets the owner and one in Shutdown that takes
        // it away.
        EXPECT_EQ(0, platctl::CallCount("IVideoWindow::put_Owner") - 2) << "given back on Shutdown";
    }
    {
        qVidPlayer player;
        ASSERT_TRUE(player.Init(file.c_str(), nullptr));
        HWND video = platctl::DShowVideoWindow();
        EXPECT_EQ(nullptr, GetParent(video));
        EXPECT_EQ(0u, (DWORD)GetWindowLongA(video, GWL_STYLE) & WS_CHILD);
        EXPECT_EQ(480, VideoRect().left) << "centred all the same";
    }
    // Destroyed after both players are gone, because DestroyWindow also destroys child windows and
    // would take an owned video window with it.
    DestroyWindow(game);
}

TEST_F(VidPlayerTest, FileNamesThatAreMissingTooLongOrCutShort)
{
    // 259 characters and the terminator fit the conversion buffer; 260 do not.
    const std::string fits(259, 'a');
    const std::string tooLong(260, 'a');
    {
        qVidPlayer player;
        EXPECT_FALSE(player.Init(fits.c_str(), nullptr));
        // Getting the not-found text, and not the one for a short buffer, shows that the 259
        // characters were converted and reached the graph.
        EXPECT_EQ(FailureOutput(VFW_E_NOT_FOUND), platctl::DebugOutput());
        EXPECT_EQ(1, platctl::ComInitCount()) << "the graph exists: Shutdown uninitialises";
    }
    // The output accumulates and is compared as a whole list, so the first failure's text has to
    // go before the second is checked.
    platctl::ClearDebugOutput();
    {
        qVidPlayer player;
        const int  before = platctl::CallCount("CoInitialize");
        EXPECT_FALSE(player.Init(tooLong.c_str(), nullptr));
        EXPECT_EQ(before, platctl::CallCount("CoInitialize")) << "fails before COM";
        EXPECT_EQ(FailureOutput(HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER)), platctl::DebugOutput());
    }

    // The name is ANSI (code page 1252): "\xE9" is the e with acute accent of the file's name.
    Clip(testclip::ClipSpec(), "vid\xC3\xA9o.avi");
    {
        qVidPlayer player;
        // The file was created with the letter as the two UTF-8 bytes C3 A9, so it is found only
        // if Init converts the single byte E9 through the code page.
        EXPECT_TRUE(player.Init("vid\xE9o.avi", nullptr));
    }

    // A clip cut in half plays what it has and Render ends with it.
    const std::string full = Clip();
    ASSERT_TRUE(testclip::TruncateCopy(full, "half.avi", (long)qtest::ReadFile(full).size() / 2));
    qVidPlayer player;
    ASSERT_TRUE(player.Init("half.avi", nullptr));
    StepClock(10);
    EXPECT_TRUE(player.Render(Callback, 1.0f));
    // The bounds are wide because half the bytes need not be half the frames. They only show that
    // a fair part was played and that Render ended before the full 2000 ms.
    EXPECT_GT(ElapsedMs(), 400u);
    EXPECT_LT(ElapsedMs(), 1900u);
}

// ---- Render ----------------------------------------------------------------------------------

TEST_F(VidPlayerTest, RenderEndsOnTheClipsEndAfterItsRealDuration)
{
    const std::string file = Clip(); // 2 s
    qVidPlayer        player;
    ASSERT_TRUE(player.Init(file.c_str(), nullptr));
    uint64_t lastPass = 0;
    // The time is noted before the clock moves. The last callback therefore sees 1990 and moves
    // the clock to 2000; the next pass finds the clip complete and leaves, which makes 200 passes
    // of 10 ms.
    g_pass = [&] {
        lastPass = ElapsedMs();
        platctl::AdvanceClock(10 * kMs);
    };
    EXPECT_TRUE(player.Render(Callback, 1.0f));
    EXPECT_EQ(2000u, ElapsedMs());
    EXPECT_EQ(1990u, lastPass) << "no callback in the pass that drained EC_COMPLETE";
    EXPECT_EQ(200, g_passes);
    // The loop is over: the controls do nothing now.
    const int runs = platctl::CallCount("IMediaControl::Run");
    // A control outside the loop still returns true, so its result says nothing; the unchanged
    // count of Run calls proves that the graph was left alone.
    EXPECT_TRUE(player.Play());
    EXPECT_TRUE(player.Restart());
    EXPECT_EQ(runs, platctl::CallCount("IMediaControl::Run"));

    // A second Render on the finished clip returns at once: the graph repeats EC_COMPLETE.
    g_passes = 0;
    EXPECT_TRUE(player.Render(Callback, 1.0f));
    EXPECT_EQ(0, g_passes);
    EXPECT_TRUE(platctl::DebugOutput().empty());
}

TEST_F(VidPlayerTest, EscapeHeldFromTheStartStopsWithoutCallingTheCallback)
{
    const std::string file = Clip();
    qVidPlayer        player;
    ASSERT_TRUE(player.Init(file.c_str(), nullptr));
    // Pressed before Render begins, so the first pass already finds it down.
    platctl::SendKeyDown(VK_ESCAPE);
    StepClock(10);
    EXPECT_TRUE(player.Render(Callback, 1.0f));
    EXPECT_EQ(0, g_passes);
    EXPECT_EQ(1, platctl::CallCount("IMediaControl::Run"));
    EXPECT_EQ(1, platctl::CallCount("IMediaControl::Stop"));
    // Escape stops the graph without seeking, unlike Stop called from the callback, which also
    // rewinds.
    EXPECT_EQ(0, platctl::CallCount("IMediaSeeking::SetPositions")) << "not rewound";
    EXPECT_GE(platctl::CallCount("IMediaEvent::GetEvent"), 1) << "after one event drain";
    // The key stays down until it is released, and the fixture's own lines do not release it. Left
    // down, it could end a later Render on its first pass.
    platctl::SendKeyUp(VK_ESCAPE);
}

TEST_F(VidPlayerTest, ScaleChangesTheCurrentSizeOnEveryRender)
{
    const std::string file = Clip(Sized(640, 480));
    qVidPlayer        player;
    ASSERT_TRUE(player.Init(file.c_str(), nullptr));
    platctl::SendKeyDown(VK_ESCAPE); // each Render returns after its first pass
    // The scale applies to the window's current size: 640 x 480 becomes 320 x 240, and the corner
    // is worked out anew as (1024 - 320) / 2 = 352 and (768 - 240) / 2 = 264.
    EXPECT_TRUE(player.Render(Callback, 0.5f));
    RECT r = VideoRect();
    EXPECT_EQ(320, r.right - r.left);
    EXPECT_EQ(240, r.bottom - r.top);
    EXPECT_EQ(352, r.left); // centred from the new size
    EXPECT_EQ(264, r.top);
    EXPECT_TRUE(player.Render(Callback, 1.0f));
    EXPECT_EQ(320, VideoRect().right - VideoRect().left) << "1.0 leaves the size alone";
    player.Shutdown();

    const std::string small = Clip(Sized(64, 48), "small.avi");
    // The same object is initialised a second time, so Shutdown has to leave it as usable as a new
    // one.
    ASSERT_TRUE(player.Init(small.c_str(), nullptr));
    EXPECT_TRUE(player.Render(Callback, 2.0f));
    // The factors multiply: the width goes 64, 128, 256 and the height 48, 96, 192.
    EXPECT_TRUE(player.Render(Callback, 2.0f));
    r = VideoRect();
    EXPECT_EQ(256, r.right - r.left); // four times what Init found
    EXPECT_EQ(192, r.bottom - r.top);
    EXPECT_EQ((1024 - 256) / 2, r.left);
    platctl::SendKeyUp(VK_ESCAPE);
}

TEST_F(VidPlayerTest, NullCallbackOnlyDrainsEventsAndTestsEscape)
{
    platctl::UseRealClock(); // nothing but time itself moves the clip on
    testclip::ClipSpec spec;
    spec.frames = 8; // 0.32 s
    const std::string file = Clip(spec);
    qVidPlayer        player;
    ASSERT_TRUE(player.Init(file.c_str(), nullptr));
    const DWORD start = timeGetTime();
    EXPECT_TRUE(player.Render(nullptr, 1.0f));
    // Frames last 40 ms, so 8 take 320 ms; the limit of 310 allows for coarse timing. There is no
    // upper limit, as a busy machine may take longer. The unsigned difference stays right if
    // timeGetTime wraps.
    EXPECT_GE(timeGetTime() - start, 310u);
}

// The callback steers the clip; each case says when (ms of the stepped clock) it calls what,
// and when Render must end.
TEST_F(VidPlayerTest, CallbackControlsAndTheirEffectOnThePosition)
{
    struct Action
    {
        // Matched by equality with a clock that moves 10 ms a pass, so it must be a multiple of
        // 10, and a case's actions must be in ascending order. One that is missed also blocks
        // those after it.
        uint64_t    at;
        const char* what;
    };
    struct Case
    {
        const char*         name;
        std::vector<Action> actions;
        // The end is the clip's 2000 ms plus what was held or played again. Restart at 1000 gives
        // 1000 + 2000 = 3000; Stop at 1000 with Play at 1500 starts over and gives 3500; a pause
        // from 500 to 1500 adds 1000 and gives 3000.
        uint64_t            endsAt; // ms
        // A frame lasts 40 ms. 100 ms after Restart is frame 2 (100 / 40), a pause at 500 ms holds
        // frame 12 (500 / 40), and a stopped clip shows frame 0.
        int                 frameAfterFirst; // frame shown 100 ms after the first action
    } cases[] = {
        {"Restart rewinds and plays", {{1000, "Restart"}}, 3000, 2},
        {"Stop rewinds and holds until Play", {{1000, "Stop"}, {1500, "Play"}}, 3500, 0},
        {"Pause holds until Play", {{500, "Pause"}, {1500, "Play"}}, 3000, 12},
        {"Stop then Restart", {{800, "Stop"}, {1200, "Restart"}}, 3200, 0},
    };
    const std::string file = Clip();
    for (const Case& c : cases)
    {
        // Sets the clock back for the new case, so that ElapsedMs counts from 0 again and the
        // action times fit.
        platctl::UseSteppedClock(kStart);
        qVidPlayer player;
        ASSERT_TRUE(player.Init(file.c_str(), nullptr));
        size_t next = 0;
        // No case expects -2, so a picture that was never read fails the check at the end.
        int    frameSeen = -2;
        g_pass = [&] {
            // Read once, before anything moves the clock, so the action and the picture check work
            // from the same time.
            const uint64_t now = ElapsedMs();
            if (next < c.actions.size() && now == c.actions[next].at)
            {
                const std::string what = c.actions[next++].what;
                // Names other than the first three fall through to Play, so a misspelt action in
                // the table would run Play without complaint.
                bool              ok = what == "Restart" ? player.Restart()
                                       : what == "Stop"  ? player.Stop()
                                       : what == "Pause" ? player.Pause()
                                                         : player.Play();
                EXPECT_TRUE(ok) << c.name << ": " << what;
            }
            if (!c.actions.empty() && now == c.actions[0].at + 100)
            {
                std::vector<DWORD> px;
                int                w, h;
                LONGLONG           t;
                // Takes one pixel from the middle column, three quarters of the way through the
                // rows, and reads bits 16 to 23. The test clip codes its frame number as a grey
                // level, so one channel is enough.
                if (platctl::DShowReadVideoFrame(px, w, h, t))
                    frameSeen = testclip::FrameOfGrey((int)((px[(size_t)(h * 3 / 4) * w + w / 2] >> 16) & 0xFF));
            }
            platctl::AdvanceClock(10 * kMs);
        };
        EXPECT_TRUE(player.Render(Callback, 1.0f)) << c.name;
        EXPECT_EQ(c.endsAt, ElapsedMs()) << c.name;
        EXPECT_EQ(c.frameAfterFirst, frameSeen) << c.name;
        player.Shutdown();
    }
}

TEST_F(VidPlayerTest, ControlsOutsideRenderCallNothing)
{
    const std::string file = Clip();
    // Never initialised: the four controls return true because nothing is playing, while Render
    // and SetShowWindow need the graph and return false.
    qVidPlayer        idle;
    EXPECT_TRUE(idle.Play());
    EXPECT_TRUE(idle.Pause());
    EXPECT_TRUE(idle.Stop());
    EXPECT_TRUE(idle.Restart());
    EXPECT_FALSE(idle.Render(Callback, 1.0f)) << "no graph";
    EXPECT_FALSE(idle.SetShowWindow(SW_SHOW));
    qVidPlayer player;
    ASSERT_TRUE(player.Init(file.c_str(), nullptr));
    EXPECT_TRUE(player.Play());
    EXPECT_TRUE(player.Pause());
    EXPECT_TRUE(player.Stop());
    EXPECT_TRUE(player.Restart());
    // Zero calls in total also show that Init by itself neither runs nor seeks the graph.
    for (const char* m : {"IMediaControl::Run", "IMediaControl::Pause", "IMediaControl::Stop",
                          "IMediaSeeking::SetPositions"})
        EXPECT_EQ(0, platctl::CallCount(m)) << m;
}

TEST_F(VidPlayerTest, RenderEndsWhenTheUserClosesTheWindowOrDecodingFails)
{
    const std::string file = Clip();
    {
        qVidPlayer player;
        ASSERT_TRUE(player.Init(file.c_str(), nullptr));
        g_pass = [] {
            platctl::AdvanceClock(10 * kMs);
            // The clock moves first and the close comes in the same pass. Render ends before
            // another callback, so the time stays at exactly 300.
            if (ElapsedMs() == 300)
                platctl::SendClose(platctl::DShowVideoWindow());
        };
        EXPECT_TRUE(player.Render(Callback, 1.0f));
        EXPECT_EQ(300u, ElapsedMs());
        EXPECT_TRUE(player.Play()) << "no longer playing";
        EXPECT_EQ(1, platctl::CallCount("IMediaControl::Run"));
    }
    // Closing the window is a normal end like the clip's own, so it leaves no error text.
    EXPECT_TRUE(platctl::DebugOutput().empty());
    // Needed for the second half: without it the clock would go on from 300, the first pass would
    // read 310 and the test for exactly 300 would never be true.
    platctl::UseSteppedClock(kStart);
    {
        qVidPlayer player;
        ASSERT_TRUE(player.Init(file.c_str(), nullptr));
        g_pass = [] {
            platctl::AdvanceClock(10 * kMs);
            if (ElapsedMs() == 300)
                platctl::FailCall("IMemInputPin::Receive", E_FAIL);
        };
        EXPECT_FALSE(player.Render(Callback, 1.0f));
        // The next frame (due at 320 ms) was decoded before the failure; the one after fails.
        EXPECT_GE(ElapsedMs(), 300u);
        // Frames are due every 40 ms, so the one after 320 is due at 360, and the failure must
        // have ended Render by then.
        EXPECT_LE(ElapsedMs(), 360u);
        EXPECT_EQ(FailureOutput(E_FAIL), platctl::DebugOutput());
        const int runs = platctl::CallCount("IMediaControl::Run");
        EXPECT_TRUE(player.Play()) << "the playing flag is clear after a failed Render";
        EXPECT_EQ(runs, platctl::CallCount("IMediaControl::Run"));
    }
}

TEST_F(VidPlayerTest, CallbackThatShutsThePlayerDownEndsRender)
{
    const std::string file = Clip();
    qVidPlayer        player;
    ASSERT_TRUE(player.Init(file.c_str(), nullptr));
    // Shutdown runs while Render is still on the stack. When the callback returns, Render has to
    // notice that the graph is gone and leave with true, without an eleventh pass.
    g_pass = [&] {
        platctl::AdvanceClock(10 * kMs);
        if (ElapsedMs() == 100)
            player.Shutdown();
    };
    EXPECT_TRUE(player.Render(Callback, 1.0f));
    EXPECT_EQ(10, g_passes);
    EXPECT_EQ(0, platctl::LiveDShowObjects());
    EXPECT_TRUE(player.Stop());
}

// ---- Failures --------------------------------------------------------------------------------

TEST_F(VidPlayerTest, InitFailsAtEachStepWithTheCallsText)
{
    HWND game = GameWindow(WS_POPUP);
    const std::string file = Clip();
    struct Case
    {
        const char* method;
        // Says which call of the method fails, so the four QueryInterface rows break Init at four
        // successive points.
        int         nth;
        HRESULT     hr;
        bool        graphExists; // COM stays initialised until Shutdown
    } cases[] = {
        {"CoInitialize", 1, RPC_E_CHANGED_MODE, false},
        {"CoCreateInstance", 1, REGDB_E_CLASSNOTREG, false},
        {"IGraphBuilder::RenderFile", 1, VFW_E_CANNOT_RENDER, true},
        {"IGraphBuilder::QueryInterface", 1, E_NOINTERFACE, true},
        {"IGraphBuilder::QueryInterface", 2, E_NOINTERFACE, true},
        {"IGraphBuilder::QueryInterface", 3, E_NOINTERFACE, true},
        {"IGraphBuilder::QueryInterface", 4, E_NOINTERFACE, true},
        {"IVideoWindow::put_Owner", 1, E_INVALIDARG, true},
        {"IVideoWindow::put_WindowStyle", 1, E_INVALIDARG, true},
        {"IVideoWindow::put_FullScreenMode", 1, E_NOTIMPL, true},
        {"IVideoWindow::get_Width", 1, E_FAIL, true},
        {"IVideoWindow::get_Height", 1, E_FAIL, true},
        {"IVideoWindow::put_Left", 1, E_FAIL, true},
        {"IVideoWindow::put_Top", 1, E_UNEXPECTED, true},
    };
    for (const Case& c : cases)
    {
        platctl::ClearDebugOutput();
        // Set before Init, since the steps under test are Init's own calls.
        platctl::FailCall(c.method, c.hr, c.nth);
        qVidPlayer player;
        EXPECT_FALSE(player.Init(file.c_str(), game)) << c.method << " " << c.nth;
        // Comparing the whole list also shows that Init stops at the first failed step and reports
        // it once.
        EXPECT_EQ(FailureOutput(c.hr), platctl::DebugOutput()) << c.method << " " << c.nth;
        // When CoCreateInstance fails, Init undoes its CoInitialize itself, so the count is back
        // at 0 before Shutdown. Once the graph exists, that is left to Shutdown.
        EXPECT_EQ(c.graphExists ? 1 : 0, platctl::ComInitCount()) << c.method << " " << c.nth;
        // Taken after Init, which may have called put_Owner itself, so that the difference below
        // is Shutdown's share alone.
        const int ownerCalls = platctl::CallCount("IVideoWindow::put_Owner");
        player.Shutdown();
        EXPECT_EQ(0, platctl::ComInitCount());
        EXPECT_EQ(0, platctl::LiveDShowObjects());
        // Without the video window Shutdown does not touch it.
        const bool hadWindow = std::string(c.method).find("IVideoWindow") == 0 ||
                               (std::string(c.method) == "IGraphBuilder::QueryInterface" && c.nth == 4);
        // Shutdown calls put_Owner once if the player holds the video window. It does when the
        // fourth QueryInterface fails but not when the third does, so the video window is the
        // third interface Init asks for.
        EXPECT_EQ(ownerCalls + (hadWindow ? 1 : 0), platctl::CallCount("IVideoWindow::put_Owner"))
            << c.method << " " << c.nth;
        // Removes the failure just set, so that it cannot affect the next case.
        platctl::ClearFailures();
    }
    DestroyWindow(game);
}

TEST_F(VidPlayerTest, RenderAndWindowCallsFailWithTheCallsText)
{
    const std::string file = Clip();
    struct Case
    {
        const char* method;
        int         nth; // counted from after Init
        // Get_Width and put_Height are reached only with a scale other than 1.0. The put_Left row
        // uses 1.0 and so shows that Render centres the window even when the size stays the same.
        float       scale;
        bool        escape;
    } cases[] = {
        {"IVideoWindow::get_Width", 1, 0.5f, false},
        {"IVideoWindow::put_Height", 1, 0.5f, false},
        {"IVideoWindow::put_Left", 1, 1.0f, false},
        {"IMediaControl::Run", 1, 1.0f, false},
        {"IMediaControl::Stop", 1, 1.0f, true},
    };
    for (const Case& c : cases)
    {
        platctl::ClearDebugOutput();
        qVidPlayer player;
        ASSERT_TRUE(player.Init(file.c_str(), nullptr));
        // Set after Init, which calls get_Width and put_Left too and would otherwise use up the
        // failure.
        platctl::FailCall(c.method, E_FAIL, c.nth);
        if (c.escape)
            platctl::SendKeyDown(VK_ESCAPE);
        EXPECT_FALSE(player.Render(Callback, c.scale)) << c.method;
        platctl::SendKeyUp(VK_ESCAPE);
        EXPECT_EQ(FailureOutput(E_FAIL), platctl::DebugOutput()) << c.method;
        // The four rows without Escape fail before the loop reaches the callback, and with Escape
        // held the first pass goes to Stop instead.
        EXPECT_EQ(0, g_passes);
        const int pauses = platctl::CallCount("IMediaControl::Pause");
        EXPECT_TRUE(player.Pause()) << "m_bPlaying is clear after a failed Render";
        EXPECT_EQ(pauses, platctl::CallCount("IMediaControl::Pause"));
        platctl::ClearFailures();
    }
    platctl::ClearDebugOutput();
    qVidPlayer player;
    ASSERT_TRUE(player.Init(file.c_str(), nullptr));
    platctl::FailCall("IVideoWindow::put_WindowStyleEx", E_FAIL);
    EXPECT_FALSE(player.SetWindowStyleEx(WS_EX_TOPMOST));
    platctl::FailCall("IVideoWindow::put_WindowState", E_INVALIDARG);
    EXPECT_FALSE(player.SetShowWindow(SW_SHOW));
    // Both failures are expected in call order: text, line feed, text, line feed in the debug
    // library, and nothing in the release one.
    std::vector<std::string> both = FailureOutput(E_FAIL);
    for (const std::string& s : FailureOutput(E_INVALIDARG))
        both.push_back(s);
    EXPECT_EQ(both, platctl::DebugOutput());
}

// ---- Ownership -------------------------------------------------------------------------------

TEST_F(VidPlayerTest, ShutdownTwiceAndDestructionAfterShutdownDoNothing)
{
    const std::string file = Clip();
    qVidPlayer        player;
    ASSERT_TRUE(player.Init(file.c_str(), nullptr));
    player.Shutdown();
    // Counted after the first Shutdown, so any further call made by the second one shows up as a
    // difference.
    const int uninit = platctl::CallCount("CoUninitialize");
    const int owner = platctl::CallCount("IVideoWindow::put_Owner");
    player.Shutdown();
    EXPECT_EQ(uninit, platctl::CallCount("CoUninitialize"));
    EXPECT_EQ(owner, platctl::CallCount("IVideoWindow::put_Owner"));
    EXPECT_EQ(1, uninit);
}

TEST_F(VidPlayerTest, CopiesHoldReferencesOfTheirOwnAndOnlyTheInitialiserUninitialisesCom)
{
    const std::string file = Clip();
    // On the heap, so that the player that initialised COM can be destroyed while its copies live
    // on.
    qVidPlayer*       original = new qVidPlayer;
    ASSERT_TRUE(original->Init(file.c_str(), nullptr));
    qVidPlayer copy(*original);
    qVidPlayer assigned;
    assigned = copy;
    delete original;
    EXPECT_EQ(1, platctl::LiveDShowObjects()) << "the copies keep the graph";
    EXPECT_EQ(0, platctl::ComInitCount()) << "the initialiser uninitialised";
    platctl::SendKeyDown(VK_ESCAPE);
    EXPECT_TRUE(copy.Render(Callback, 1.0f)) << "a copy plays the shared graph";
    platctl::SendKeyUp(VK_ESCAPE);
    // Releases this copy's references only; the graph stays until the last holder, assigned, lets
    // go.
    copy.Shutdown();
    EXPECT_EQ(1, platctl::LiveDShowObjects());
    assigned.Shutdown();
    EXPECT_EQ(0, platctl::LiveDShowObjects());
    // Still one call after three players have let go, so a copy does not take over the duty to
    // uninitialise COM.
    EXPECT_EQ(1, platctl::CallCount("CoUninitialize"));

    // Assigning over a player that holds a graph gives that graph up first.
    qVidPlayer a, b;
    ASSERT_TRUE(a.Init(file.c_str(), nullptr));
    ASSERT_TRUE(b.Init(file.c_str(), nullptr));
    EXPECT_EQ(2, platctl::ComInitCount());
    // Gives up a's own graph and its COM initialisation, then shares b's graph, so both counts
    // fall from 2 to 1.
    a = b;
    EXPECT_EQ(1, platctl::LiveDShowObjects());
    EXPECT_EQ(1, platctl::ComInitCount());
    qVidPlayer& same = a;
    // The references must survive this: releasing the old graph before taking the new one, with no
    // regard for self-assignment, would destroy what is about to be copied.
    a = same; // self-assignment keeps the graph
    EXPECT_EQ(1, platctl::LiveDShowObjects());
}

} // namespace
