// The DirectShow library: COM initialisation counts and object creation, the filter graph's
// interfaces and reference count, RenderFile on good, missing and unplayable files, playback
// timed by the (stepped) platform clock with the frames shown at their time stamps, pause,
// stop and seeking, the end, user-abort and error events, the video window, injected failures
// and the error texts. Clips are written by the tests with the FFmpeg libraries.
#include "qtestutil.h"
#include "testclip.h"

#include <dshow.h>
#include <platctl.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace
{
// Drives the DirectShow library through the COM interfaces a program would use and checks return
// codes, queued events, the position and the picture shown. Playback tests usually write a
// numbered-frame clip, set the platform clock to a fixed time, build and run a GraphSet, move the
// clock by hand and then drain the event queue. Frames are recognised by their grey level, so a
// picture can be compared with the time it belongs to. COM is initialised around each test by the
// fixture, and a graph must be released before the fixture's final check for live objects.
const uint64_t kMs = 1000000ull;
// Clock values are nanoseconds: kMs is one millisecond and this is 10^12 ns. A moment t ms into
// playback is therefore kStart + t * kMs, provided Run was called at kStart.
const uint64_t kStart = 1000 * kMs * 1000; // the stepped clock starts at 1000 s

// Copies each char into one wchar_t without decoding, so the names passed in must be plain ASCII.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// One graph with every interface; releases them all at the end.
struct GraphSet
{
    // Each non-null pointer owns one reference to the same graph object. All are null before
    // Create and again after Release.
    IGraphBuilder* graph = nullptr;
    IMediaControl* control = nullptr;
    IMediaEventEx* events = nullptr;
    IVideoWindow*  window = nullptr;
    IMediaSeeking* seeking = nullptr;

    // Call it on an empty set only, since the pointers are overwritten without being released. The
    // result tells just whether the graph was created; the queries are judged by whether their
    // pointers are set.
    HRESULT Create()
    {
        HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IGraphBuilder, (void**)&graph);
        if (FAILED(hr))
            return hr;
        graph->QueryInterface(IID_IMediaControl, (void**)&control);
        graph->QueryInterface(IID_IMediaEventEx, (void**)&events);
        graph->QueryInterface(IID_IVideoWindow, (void**)&window);
        graph->QueryInterface(IID_IMediaSeeking, (void**)&seeking);
        return S_OK;
    }
    // Needs a successful Create. RenderFile's code is handed back unchanged because several tests
    // expect a particular failure; the temporary wide string lives until the call has returned.
    HRESULT Open(const std::string& file) { return graph->RenderFile(Wide(file).c_str(), nullptr); }
    void    Release()
    {
        // The casts give the list one element type. Null entries are skipped, so a set whose
        // Create failed or was never called can be released too.
        for (IUnknown* p : {(IUnknown*)seeking, (IUnknown*)window, (IUnknown*)events,
                            (IUnknown*)control, (IUnknown*)graph})
            if (p)
                p->Release();
        // Clearing the pointers makes a second Release harmless to the count: tests that release
        // early still run the destructor afterwards.
        graph = nullptr;
        control = nullptr;
        events = nullptr;
        window = nullptr;
        seeking = nullptr;
    }
    // Also runs when an ASSERT leaves the test early, so the graph is gone before TearDown counts
    // the live objects.
    ~GraphSet() { Release(); }

    // Every event now in the queue, by code.
    std::vector<LONG> Drain(std::vector<LONG_PTR>* params = nullptr)
    {
        std::vector<LONG> codes;
        LONG              code;
        LONG_PTR          p1, p2;
        // A time-out of 0 asks without waiting. An empty queue answers E_ABORT, which ends the
        // loop, as would another failure code.
        while (events->GetEvent(&code, &p1, &p2, 0) == S_OK)
        {
            codes.push_back(code);
            // Only the first parameter is kept; the tests read it as the HRESULT that comes with
            // EC_COMPLETE or EC_ERRORABORT.
            if (params)
                params->push_back(p1);
            // DirectShow requires this after each successful GetEvent, as an event's parameters
            // may own resources. The values saved above are used as plain numbers afterwards.
            events->FreeEventParams(code, p1, p2);
        }
        return codes;
    }
    LONGLONG Position()
    {
        // Measured in 100 ns units, so 1 ms is 10000. The -1 cannot be mistaken for a real
        // position if the call fails without writing.
        LONGLONG pos = -1;
        EXPECT_EQ(S_OK, seeking->GetCurrentPosition(&pos));
        return pos;
    }
};

// The frame number the video window shows (grey level of the clip's lower half), -1 for none.
int ShownFrame()
{
    std::vector<DWORD> pixels;
    int                w = 0, h = 0;
    LONGLONG           time = 0;
    if (!platctl::DShowReadVideoFrame(pixels, w, h, time))
        return -1;
    // Samples the middle column at three quarters of the height, well inside the lower half. For
    // an 80 by 64 picture that is row 48, column 40, index 48 * 80 + 40 = 3880.
    const DWORD px = pixels[(size_t)(h * 3 / 4) * w + w / 2];
    // One channel is enough for a grey pixel; red is taken from bits 16 to 23.
    return testclip::FrameOfGrey((int)((px >> 16) & 0xFF));
}

// Brackets each test with one COM initialisation on the test's thread and verifies afterwards that
// no DirectShow object has outlived it. Helpers prepare a clip and a graph ready to play.
class DShowTest : public qtest::TempDirTest
{
protected:
    void SetUp() override
    {
        qtest::TempDirTest::SetUp();
        // S_OK rather than S_FALSE also proves that the thread was not already initialised, so an
        // unbalanced count left by an earlier test is caught here.
        ASSERT_EQ(S_OK, CoInitialize(nullptr));
    }
    void TearDown() override
    {
        CoUninitialize();
        // The GraphSets are locals of the test bodies and have been destroyed by now, so a
        // remaining object means a reference was leaked.
        EXPECT_EQ(0, platctl::LiveDShowObjects());
        qtest::TempDirTest::TearDown();
    }
    // A graph for the file on the stepped clock at kStart, running unless told otherwise.
    static void Ready(GraphSet& g, const std::string& file, bool run = true)
    {
        // The clock is set before Run so that playback starts at exactly kStart and later steps
        // translate directly into frame numbers.
        platctl::UseSteppedClock(kStart);
        // A failing ASSERT leaves only this helper, not the test that called it. Callers therefore
        // wrap Ready in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(S_OK, g.Create());
        ASSERT_EQ(S_OK, g.Open(file));
        if (run)
        {
            ASSERT_EQ(S_OK, g.control->Run());
        }
    }
    std::string Clip(const std::string& name, testclip::ClipSpec spec = testclip::ClipSpec())
    {
        // A write failure is reported with the library's text but does not end the test; the name
        // comes back either way so that the call can be used as an initialiser.
        std::string error;
        EXPECT_TRUE(testclip::WriteClip(name, spec, &error)) << error;
        return name;
    }
};

// ---- COM -------------------------------------------------------------------------------------

TEST_F(DShowTest, CoInitializeCountsPerThread)
{
    // The one count comes from SetUp.
    EXPECT_EQ(1, platctl::ComInitCount());
    // S_FALSE is still a success and adds to the count, so it needs its own CoUninitialize.
    EXPECT_EQ(S_FALSE, CoInitialize(nullptr));
    EXPECT_EQ(2, platctl::ComInitCount());
    // CoInitialize chose the apartment model in SetUp, so asking for the multithreaded one is
    // refused. A refusal is not counted: the single CoUninitialize below takes the count from 2 to
    // 1.
    EXPECT_EQ(RPC_E_CHANGED_MODE, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    CoUninitialize();
    EXPECT_EQ(1, platctl::ComInitCount());

    // Another thread starts at zero and may choose its own model.
    HRESULT otherBefore = S_OK, otherInit = E_FAIL;
    // Like the two results above, it starts with a value the checks would reject, so a thread body
    // that did not run cannot pass.
    int     otherCount = -1;
    // Joined at once, so the locals captured by reference outlive the thread and are read only
    // after it has finished. The expectations stay on the test's thread.
    std::thread([&] {
        IGraphBuilder* g = nullptr;
        // Must come before this thread's own initialisation: the count the main thread holds does
        // not help here.
        otherBefore = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IGraphBuilder, (void**)&g);
        otherInit = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        otherCount = platctl::ComInitCount();
        CoUninitialize();
    }).join();
    EXPECT_EQ(CO_E_NOTINITIALIZED, otherBefore);
    EXPECT_EQ(S_OK, otherInit);
    EXPECT_EQ(1, otherCount);
    EXPECT_EQ(1, platctl::ComInitCount());
}

// Walks a table in which each refused row spoils one argument: the class, the context, aggregation
// or the interface. A refusal must also null the output pointer and leave no object behind.
TEST_F(DShowTest, CoCreateInstanceServesOnlyTheFilterGraph)
{
    struct Case
    {
        const CLSID* clsid;
        bool         outer;
        DWORD        context;
        const IID*   iid;
        HRESULT      expected;
    };
    IUnknown* outer = nullptr;
    GraphSet  owner;
    ASSERT_EQ(S_OK, owner.Create());
    // Aggregation needs some non-null outer object; the owner's graph serves, and no extra
    // reference is taken on it.
    outer = owner.graph;
    // The third row passes an interface id as a class id, which names no class the library
    // creates. CLSCTX_ALL includes the in-process bit and succeeds, while CLSCTX_LOCAL_SERVER
    // alone does not.
    const Case cases[] = {
        {&CLSID_FilterGraph, false, CLSCTX_INPROC_SERVER, &IID_IGraphBuilder, S_OK},
        {&CLSID_FilterGraph, false, CLSCTX_ALL, &IID_IMediaControl, S_OK},
        {&IID_IUnknown, false, CLSCTX_INPROC_SERVER, &IID_IGraphBuilder, REGDB_E_CLASSNOTREG},
        {&CLSID_FilterGraph, false, CLSCTX_LOCAL_SERVER, &IID_IGraphBuilder, REGDB_E_CLASSNOTREG},
        {&CLSID_FilterGraph, true, CLSCTX_INPROC_SERVER, &IID_IGraphBuilder, CLASS_E_NOAGGREGATION},
        {&CLSID_FilterGraph, false, CLSCTX_INPROC_SERVER, &IID_IDispatch, E_NOINTERFACE},
    };
    for (const Case& c : cases)
    {
        // A non-null start value shows that the failing calls really write null.
        void* p = (void*)1;
        EXPECT_EQ(c.expected, CoCreateInstance(*c.clsid, c.outer ? outer : nullptr, c.context, *c.iid, &p));
        if (c.expected == S_OK)
            ((IUnknown*)p)->Release();
        else
            EXPECT_EQ(nullptr, p);
    }
    // Just the owner's graph is left: the created graphs were released in the loop and the refused
    // calls made none.
    EXPECT_EQ(1, platctl::LiveDShowObjects());
}

TEST_F(DShowTest, OneGraphObjectAnswersEveryInterfaceWithOneCount)
{
    GraphSet g;
    ASSERT_EQ(S_OK, g.Create());
    ASSERT_TRUE(g.control && g.events && g.window && g.seeking);
    IUnknown* a = nullptr;
    IUnknown* b = nullptr;
    // COM promises one IUnknown pointer per object whichever interface is asked, so two different
    // interfaces are queried and the results compared.
    ASSERT_EQ(S_OK, g.window->QueryInterface(IID_IUnknown, (void**)&a));
    ASSERT_EQ(S_OK, g.seeking->QueryInterface(IID_IUnknown, (void**)&b));
    EXPECT_EQ(a, b); // COM identity
    a->Release();
    b->Release();
    void* none = (void*)1;
    EXPECT_EQ(E_NOINTERFACE, g.graph->QueryInterface(IID_IDispatch, &none));
    EXPECT_EQ(nullptr, none);
    // AddRef returns the new count, so this call is itself the sixth: 1 + 4 + 1. The references in
    // a and b have to be given back first, or it would read 8.
    EXPECT_EQ(6u, (unsigned)g.graph->AddRef()); // creator's reference and the four queried
    g.graph->Release();
    // Released by hand, ahead of the destructor, so that the live count can be checked inside the
    // test.
    g.Release();
    EXPECT_EQ(0, platctl::LiveDShowObjects());
}

// ---- RenderFile -------------------------------------------------------------------------------

TEST_F(DShowTest, RenderFileAnswersDirectShowCodesForFilesItCannotPlay)
{
    qtest::WriteFile("text.avi", std::string("this is not a video file at all\n"));
    qtest::WriteFile("empty.mpg", std::string());
    const std::string clip = Clip("good.avi");
    testclip::TruncateCopy(clip, "header_only.avi", 40);
    // Names that lead to no file, including an empty one and a directory, count as not found.
    // Files that exist but hold no playable stream count as unsupported, even with a video
    // extension.
    struct Case
    {
        std::string file;
        HRESULT     expected;
    } cases[] = {
        {"missing.avi", VFW_E_NOT_FOUND},
        {"", VFW_E_NOT_FOUND},
        {".", VFW_E_NOT_FOUND},
        {"text.avi", VFW_E_UNSUPPORTED_STREAM},
        {"empty.mpg", VFW_E_UNSUPPORTED_STREAM},
        {"header_only.avi", VFW_E_UNSUPPORTED_STREAM},
    };
    for (const Case& c : cases)
    {
        GraphSet g;
        ASSERT_EQ(S_OK, g.Create());
        EXPECT_EQ(c.expected, g.Open(c.file)) << c.file;
        LONG w = 0;
        EXPECT_EQ(E_NOINTERFACE, g.window->get_Width(&w)) << "no renderer without a file";
    }
    // The calls on this graph build on each other: the two refused for their arguments must not
    // use up its one file, so the third can still load the clip and only the fourth is in the
    // wrong state.
    GraphSet g;
    ASSERT_EQ(S_OK, g.Create());
    // The play list argument has to be null.
    EXPECT_EQ(E_INVALIDARG, g.graph->RenderFile(Wide(clip).c_str(), L"list"));
    EXPECT_EQ(E_POINTER, g.graph->RenderFile(nullptr, nullptr));
    EXPECT_EQ(S_OK, g.graph->RenderFile(L".\\good.avi", nullptr)) << "Windows separators";
    EXPECT_EQ(VFW_E_WRONG_STATE, g.Open(clip)) << "one file per graph";
}

// ---- Playback on the stepped clock -----------------------------------------------------------

class DShowPlaybackTest : public DShowTest, public ::testing::WithParamInterface<testclip::Codec>
{
};

// Runs once per codec of the instantiation below. Exact millisecond steps on either side of a
// frame's due time check that frames change neither early nor late.
TEST_P(DShowPlaybackTest, FramesShowAtTheirTimeAndTheEndComesOnceAfterTheDuration)
{
    testclip::ClipSpec spec;
    spec.codec = GetParam();
    const std::string file = Clip("clip.avi", spec);
    GraphSet g;
    // Loaded but not yet run, so the first frame and the duration can be checked in the stopped
    // graph.
    ASSERT_NO_FATAL_FAILURE(Ready(g, file, false));
    LONGLONG duration = 0;
    ASSERT_EQ(S_OK, g.seeking->GetDuration(&duration));
    EXPECT_EQ(20000000, duration); // 50 frames at 25 per second, in 100 ns units

    EXPECT_EQ(0, ShownFrame()) << "the first frame is ready before the graph runs";
    ASSERT_EQ(S_OK, g.control->Run());
    OAFilterState state = -1;
    EXPECT_EQ(S_OK, g.control->GetState(0, &state));
    EXPECT_EQ(State_Running, state);

    // Frame n is due at n * 40 ms; between two pumps every frame is decoded, the last shown.
    const struct
    {
        // The frame is the whole part of at / 40: 39 gives 0, 40 gives 1, 1030 gives 25 and 1999
        // gives 49. The step from 40 to 1000 jumps over 24 frames at once.
        uint64_t at;    // ms since Run
        int      frame; // shown
    } steps[] = {{39, 0}, {40, 1}, {1000, 25}, {1030, 25}, {1999, 49}};
    for (const auto& s : steps)
    {
        // Set from kStart instead of advanced, so a step does not depend on the sum of the earlier
        // ones.
        platctl::UseSteppedClock(kStart + s.at * kMs);
        EXPECT_TRUE(g.Drain().empty()) << "at " << s.at << " ms";
        EXPECT_EQ(s.frame, ShownFrame()) << "at " << s.at << " ms";
        // Milliseconds times 10000 are 100 ns units; the position follows the clock between
        // frames, so 1030 ms reads 10300000 although frame 25 was due at 1000.
        EXPECT_EQ((LONGLONG)s.at * 10000, g.Position());
    }
    platctl::UseSteppedClock(kStart + 2000 * kMs);
    std::vector<LONG_PTR> params;
    // Comparing the whole list also proves that nothing else was queued along with the end.
    EXPECT_EQ(std::vector<LONG>{EC_COMPLETE}, g.Drain(&params));
    EXPECT_EQ(S_OK, (HRESULT)params[0]);
    platctl::AdvanceClock(500 * kMs);
    EXPECT_TRUE(g.Drain().empty()) << "EC_COMPLETE comes once";
    EXPECT_EQ(duration, g.Position()) << "the position stays at the end";

    // Run on a graph at its end says so again at once.
    ASSERT_EQ(S_OK, g.control->Run());
    // The clock has not moved since Run, so the event cannot come from playing on.
    EXPECT_EQ(std::vector<LONG>{EC_COMPLETE}, g.Drain());
}

TEST_P(DShowPlaybackTest, PauseHoldsStopKeepsThePositionAndSeekingMovesIt)
{
    testclip::ClipSpec spec;
    spec.codec = GetParam();
    const std::string file = Clip("clip.avi", spec);
    GraphSet g;
    ASSERT_NO_FATAL_FAILURE(Ready(g, file));
    // At 40 ms a frame, 400 ms lead to frame 10 and position 4000000, the values checked after the
    // pause.
    platctl::AdvanceClock(400 * kMs);
    ASSERT_EQ(S_OK, g.control->Pause());
    platctl::AdvanceClock(5000 * kMs); // paused far beyond the clip's end
    EXPECT_TRUE(g.Drain().empty());
    EXPECT_EQ(4000000, g.Position());
    EXPECT_EQ(10, ShownFrame());

    ASSERT_EQ(S_OK, g.control->Run());
    // Time spent paused does not count: 400 + 200 = 600 ms is frame 15, in spite of the 5000 ms
    // that went by in between.
    platctl::AdvanceClock(200 * kMs);
    EXPECT_TRUE(g.Drain().empty());
    EXPECT_EQ(15, ShownFrame());
    ASSERT_EQ(S_OK, g.control->Stop());
    // The clock runs on after Stop, yet the position has to stay at 600 ms, which is 6000000
    // units.
    platctl::AdvanceClock(3000 * kMs);
    EXPECT_EQ(6000000, g.Position()) << "Stop does not rewind";

    // Absolute positioning, in 100 ns units, shows the frame due there at once.
    LONGLONG to = 12000000;
    // The null stop position goes with AM_SEEKING_NoPositioning, which leaves the end as it is.
    // The graph is stopped here, so the new picture must appear without Run: 1200 ms / 40 is frame
    // 30.
    ASSERT_EQ(S_OK, g.seeking->SetPositions(&to, AM_SEEKING_AbsolutePositioning, nullptr,
                                            AM_SEEKING_NoPositioning));
    EXPECT_EQ(30, ShownFrame());
    EXPECT_EQ(to, g.Position());
    to = 0;
    ASSERT_EQ(S_OK, g.seeking->SetPositions(&to, AM_SEEKING_AbsolutePositioning, nullptr,
                                            AM_SEEKING_NoPositioning));
    EXPECT_EQ(0, ShownFrame());
    ASSERT_EQ(S_OK, g.control->Run());
    // One millisecond short of the 2 s clip, so the next step alone must bring the end.
    platctl::AdvanceClock(1999 * kMs);
    EXPECT_TRUE(g.Drain().empty());
    platctl::AdvanceClock(1 * kMs);
    EXPECT_EQ(std::vector<LONG>{EC_COMPLETE}, g.Drain()) << "after a rewind the whole clip plays again";
}

// Each TEST_P above is run for both codecs.
INSTANTIATE_TEST_SUITE_P(Codecs, DShowPlaybackTest, ::testing::Values(testclip::MJPEG, testclip::MPEG1),
                         [](const ::testing::TestParamInfo<testclip::Codec>& i) {
                             // Supplies the suffix of the test name. Names must be unique, so a
                             // third codec needs its own text here; otherwise it would also be
                             // called MPEG1.
                             return std::string(i.param == testclip::MJPEG ? "MJPEG" : "MPEG1");
                         });

TEST_F(DShowTest, ClipWithAudioPlaysToTheEndOfBothStreams)
{
    testclip::ClipSpec spec;
    spec.audio = true;
    // 25 frames at 25 per second make one second. The checks at 990 and 1010 ms bracket that end,
    // with 10 ms to spare on either side.
    spec.frames = 25;
    const std::string file = Clip("tone.avi", spec);
    GraphSet g;
    ASSERT_NO_FATAL_FAILURE(Ready(g, file));
    platctl::AdvanceClock(990 * kMs);
    EXPECT_TRUE(g.Drain().empty());
    platctl::AdvanceClock(20 * kMs);
    EXPECT_EQ(std::vector<LONG>{EC_COMPLETE}, g.Drain());
}

TEST_F(DShowTest, PlaybackKeepsUpWithTheRealClock)
{
    testclip::ClipSpec spec;
    spec.frames = 10; // 0.4 s
    const std::string file = Clip("short.avi", spec);
    GraphSet          g;
    // Built step by step because Ready would switch to the stepped clock, on which real time does
    // not pass.
    ASSERT_EQ(S_OK, g.Create());
    ASSERT_EQ(S_OK, g.Open(file));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(S_OK, g.control->Run());
    LONG code = 0;
    // Waits at most 5000 ms, so a graph that never ends fails the test instead of hanging it.
    EXPECT_EQ(S_OK, g.events->WaitForCompletion(5000, &code));
    EXPECT_EQ(EC_COMPLETE, code);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Ten frames of 40 ms last 0.4 s; 10 ms are allowed for timer differences. The last picture,
    // number 9, stays on show after the end.
    EXPECT_GE(seconds, 0.39);
    EXPECT_EQ(9, ShownFrame());
}

TEST_F(DShowTest, TruncatedClipPlaysWhatItHasAndEnds)
{
    const std::string file = Clip("full.avi");
    const long        size = (long)qtest::ReadFile(file).size();
    // Half the bytes: the start of the file is intact, but the later frames are gone.
    ASSERT_TRUE(testclip::TruncateCopy(file, "half.avi", size / 2));
    GraphSet g;
    ASSERT_NO_FATAL_FAILURE(Ready(g, "half.avi"));
    std::vector<LONG> codes;
    int               ms = 0;
    // Small steps find the time of the end. Since ms is raised after each pass, it equals the time
    // played when the loop stops; without an event it stops at 3010 with codes empty.
    for (; ms <= 3000 && codes.empty(); ms += 10)
    {
        platctl::AdvanceClock(10 * kMs);
        codes = g.Drain();
    }
    EXPECT_EQ(std::vector<LONG>{EC_COMPLETE}, codes);
    // The full clip lasts 2000 ms, so the bounds demand that a good part is played but that the
    // end comes clearly earlier.
    EXPECT_GT(ms, 400);
    EXPECT_LT(ms, 1900) << "ends with the data, not with the length the header promised";
}

// ---- Events from the window and the decoders -----------------------------------------------

TEST_F(DShowTest, ClosingTheVideoWindowQueuesUserAbortAndHidesIt)
{
    const std::string file = Clip("clip.avi");
    GraphSet g;
    ASSERT_NO_FATAL_FAILURE(Ready(g, file, false));
    HWND video = platctl::DShowVideoWindow();
    ASSERT_NE(nullptr, video);
    EXPECT_FALSE(IsWindowVisible(video)) << "hidden until the graph runs";
    ASSERT_EQ(S_OK, g.control->Run());
    EXPECT_TRUE(IsWindowVisible(video)) << "AutoShow";
    // Closing reports to the program and hides the window but does not destroy it, since the graph
    // still owns it.
    platctl::SendClose(video);
    EXPECT_EQ(std::vector<LONG>{EC_USERABORT}, g.Drain());
    EXPECT_FALSE(IsWindowVisible(video));
    EXPECT_TRUE(IsWindow(video));
}

TEST_F(DShowTest, DecodingFailureAbortsWithItsCode)
{
    const std::string file = Clip("clip.avi");
    GraphSet g;
    ASSERT_NO_FATAL_FAILURE(Ready(g, file));
    platctl::AdvanceClock(200 * kMs);
    EXPECT_TRUE(g.Drain().empty());
    // Makes the delivery of a sample fail with the given code during the next stretch of playback;
    // the 200 ms before it show that the graph was working.
    platctl::FailCall("IMemInputPin::Receive", E_OUTOFMEMORY);
    platctl::AdvanceClock(200 * kMs);
    std::vector<LONG_PTR> params;
    EXPECT_EQ(std::vector<LONG>{EC_ERRORABORT}, g.Drain(&params));
    // The event parameter is pointer-sized, so it is cut back to an HRESULT before comparing.
    EXPECT_EQ(E_OUTOFMEMORY, (HRESULT)params[0]);
    const LONGLONG held = g.Position();
    // Far beyond the clip's 2 s, so a graph that kept running after the abort would move its
    // position or queue an end.
    platctl::AdvanceClock(5000 * kMs);
    EXPECT_TRUE(g.Drain().empty()) << "no EC_COMPLETE after an abort";
    EXPECT_EQ(held, g.Position());
}

TEST_F(DShowTest, GetEventWithTimeOutZeroAnswersAbortOnAnEmptyQueue)
{
    GraphSet g;
    ASSERT_EQ(S_OK, g.Create());
    LONG     code = 7;
    LONG_PTR p1 = 7, p2 = 7;
    EXPECT_EQ(E_ABORT, g.events->GetEvent(&code, &p1, &p2, 0));
    EXPECT_EQ(E_POINTER, g.events->GetEvent(nullptr, &p1, &p2, 0));
    platctl::UseSteppedClock(kStart);
    // The test itself moves no clock, so the call returning at all shows that the wait can end
    // while the clock is stepped.
    EXPECT_EQ(E_ABORT, g.events->GetEvent(&code, &p1, &p2, 50)) << "waits on the stepped clock";
    // The three calls above failed, one of them on a null pointer, and are counted all the same.
    EXPECT_GE(platctl::CallCount("IMediaEvent::GetEvent"), 3);
}

// ---- Video window ----------------------------------------------------------------------------

TEST_F(DShowTest, VideoWindowStartsAtTheNativeSizeAndFollowsOwnerStyleAndPlacement)
{
    testclip::ClipSpec spec;
    spec.width = 80;
    spec.height = 64;
    const std::string file = Clip("clip.avi", spec);
    GraphSet          g;
    ASSERT_EQ(S_OK, g.Create());
    ASSERT_EQ(S_OK, g.Open(file));
    LONG left, top, width, height;
    ASSERT_EQ(S_OK, g.window->GetWindowPosition(&left, &top, &width, &height));
    EXPECT_EQ(80, width);
    EXPECT_EQ(64, height);
    // Starts as 1 so that the 0 read below must have been written by the call.
    OAHWND owner = 1;
    EXPECT_EQ(S_OK, g.window->get_Owner(&owner));
    EXPECT_EQ(0, owner);

    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "DShowTestOwner";
    RegisterClassExA(&wc);
    // A real top-level window to own the video; its frame and caption make its client origin
    // differ from its window corner.
    HWND game = CreateWindowExA(0, "DShowTestOwner", "game", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                640, 480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, game);
    const LONG child = (LONG)(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    ASSERT_EQ(S_OK, g.window->put_Owner((OAHWND)game));
    ASSERT_EQ(S_OK, g.window->put_WindowStyle(child));
    // WS_VISIBLE is not accepted as a style; showing and hiding go through put_WindowState.
    EXPECT_EQ(E_INVALIDARG, g.window->put_WindowStyle((LONG)(WS_CHILD | WS_VISIBLE)));
    HWND video = platctl::DShowVideoWindow();
    EXPECT_EQ(game, GetParent(video));
    // Visibility is masked out because it changes separately from the style that was set.
    EXPECT_EQ(child, (LONG)GetWindowLongA(video, GWL_STYLE) & ~(LONG)WS_VISIBLE);
    ASSERT_EQ(S_OK, g.window->put_WindowStyleEx(WS_EX_TOOLWINDOW));
    LONG ex = 0;
    EXPECT_EQ(S_OK, g.window->get_WindowStyleEx(&ex));
    EXPECT_EQ((LONG)WS_EX_TOOLWINDOW, ex);

    // Placement in the owner's client area.
    ASSERT_EQ(S_OK, g.window->put_Left(-10));
    ASSERT_EQ(S_OK, g.window->put_Top(20));
    ASSERT_EQ(S_OK, g.window->put_Width(160));
    ASSERT_EQ(S_OK, g.window->put_Height(128));
    // The refused width must leave the old one in place, which the client width of 160 below
    // confirms.
    EXPECT_EQ(E_INVALIDARG, g.window->put_Width(-1));
    RECT r;
    GetClientRect(video, &r);
    EXPECT_EQ(160, r.right - r.left);
    POINT origin = {0, 0};
    // Both client origins are taken in screen coordinates, so their difference is the child's
    // placement in the owner, whatever the size of the owner's frame.
    ClientToScreen(video, &origin);
    POINT gameOrigin = {0, 0};
    ClientToScreen(game, &gameOrigin);
    EXPECT_EQ(gameOrigin.x - 10, origin.x);
    EXPECT_EQ(gameOrigin.y + 20, origin.y);

    // Window state, full screen and back.
    ASSERT_EQ(S_OK, g.window->put_WindowState(SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(video));
    LONG state = -1;
    EXPECT_EQ(S_OK, g.window->get_WindowState(&state));
    EXPECT_EQ(SW_SHOW, state);
    // An explicit hide is remembered: unlike in the close test above, the Run that follows must
    // not show the window.
    ASSERT_EQ(S_OK, g.window->put_WindowState(SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(video));
    ASSERT_EQ(S_OK, g.control->Run());
    EXPECT_FALSE(IsWindowVisible(video)) << "AutoShow leaves a window the caller hid";
    ASSERT_EQ(S_OK, g.window->put_FullScreenMode(OATRUE));
    ASSERT_EQ(S_OK, g.window->GetWindowPosition(&left, &top, &width, &height));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), width);
    EXPECT_EQ(S_OK, g.window->put_FullScreenMode(OAFALSE));
    // Leaving full screen restores the placement from before, including the negative left edge.
    ASSERT_EQ(S_OK, g.window->GetWindowPosition(&left, &top, &width, &height));
    EXPECT_EQ(-10, left);
    EXPECT_EQ(160, width);
    // OATRUE is -1, so a plain 1 is neither of the two accepted values.
    EXPECT_EQ(E_INVALIDARG, g.window->put_FullScreenMode(1));

    ASSERT_EQ(S_OK, g.window->put_Owner(0));
    EXPECT_EQ(nullptr, GetParent(platctl::DShowVideoWindow()));
    // The graph goes first, which must destroy the video window too, and only then the former
    // owner.
    g.Release();
    EXPECT_FALSE(IsWindow(platctl::DShowVideoWindow()));
    DestroyWindow(game);
}

// ---- Injected failures and error texts ------------------------------------------------------

TEST_F(DShowTest, InjectedFailureAnswersTheCodeAndDoesNothing)
{
    const std::string file = Clip("clip.avi");
    platctl::UseSteppedClock(kStart);
    GraphSet g;
    ASSERT_EQ(S_OK, g.Create());
    // An injected failure is used up by one call: the second Open below succeeds on the same
    // graph.
    platctl::FailCall("IGraphBuilder::RenderFile", VFW_E_CANNOT_RENDER);
    EXPECT_EQ(VFW_E_CANNOT_RENDER, g.Open(file));
    // The failed call must not have got as far as creating a window.
    EXPECT_EQ(nullptr, platctl::DShowVideoWindow());
    ASSERT_EQ(S_OK, g.Open(file));
    platctl::FailCall("IMediaControl::Run", E_FAIL);
    EXPECT_EQ(E_FAIL, g.control->Run());
    OAFilterState state = -1;
    g.control->GetState(0, &state);
    // A Run that failed leaves the state as it was before.
    EXPECT_EQ(State_Stopped, state);
    platctl::FailCall("CoCreateInstance", E_OUTOFMEMORY);
    IGraphBuilder* other = nullptr;
    EXPECT_EQ(E_OUTOFMEMORY, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                              IID_IGraphBuilder, (void**)&other));
    // Only g's graph exists; the failed creation left no half-built object.
    EXPECT_EQ(1, platctl::LiveDShowObjects());
}

TEST_F(DShowTest, ErrorTextsAreReadableAndCut)
{
    struct Case
    {
        HRESULT     hr;
        const char* text;
    } cases[] = {
        {VFW_E_NOT_FOUND, "An object or name was not found."},
        {VFW_E_UNSUPPORTED_STREAM, "Cannot play back the file. The format is not supported."},
        {VFW_E_CANNOT_RENDER, "No combination of filters could be found to render the stream."},
        {E_FAIL, "Unspecified error."},
        {CO_E_NOTINITIALIZED, "CoInitialize has not been called."},
        {(HRESULT)0x80041234, "Unknown error 0x80041234."},
    };
    for (const Case& c : cases)
    {
        char buffer[MAX_ERROR_TEXT_LEN];
        // The return value counts characters without the terminating zero. The last row shows the
        // fallback for a code without a text, which prints it in hexadecimal.
        EXPECT_EQ(std::strlen(c.text), AMGetErrorTextA(c.hr, buffer, sizeof(buffer)));
        EXPECT_STREQ(c.text, buffer);
    }
    char small[8];
    // Eight bytes hold seven characters and the terminator, so the text is cut but still a valid
    // string.
    EXPECT_EQ(7u, AMGetErrorTextA(E_FAIL, small, sizeof(small)));
    EXPECT_STREQ("Unspeci", small);
    // With no buffer or no room even for the terminator, nothing is written and the length is 0.
    EXPECT_EQ(0u, AMGetErrorTextA(E_FAIL, nullptr, 10));
    EXPECT_EQ(0u, AMGetErrorTextA(E_FAIL, small, 0));
}

} // namespace
