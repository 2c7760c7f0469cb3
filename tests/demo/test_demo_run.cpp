// The demo as a user runs it without a display: a scripted walk that exits 0, prints its
// summary and leaves screenshots whose pixels show the level's textures (and, with the font in
// the tree, the overlay text) at probed places. Also its refusal of bad command lines.
#include "qtestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace
{

struct DemoResult
{
    int         code = -1;
    std::string out;
    std::string err;
};

// Runs the demo in the test's directory under a time-out; stdout and stderr apart.
DemoResult RunDemo(const std::string& args)
{
    const std::string cmd = std::string("timeout 100 '") + QUARN_DEMO_EXE + "' " + args +
                            " >demo.out 2>demo.err";
    DemoResult r;
    const int  status = std::system(cmd.c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = qtest::ReadFile("demo.out");
    r.err = qtest::ReadFile("demo.err");
    return r;
}

struct Picture
{
    int                   width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0xRRGGBB, rows top-down

    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

uint32_t Le(const std::string& s, size_t at, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v |= uint32_t((unsigned char)s[at + i]) << (8 * i);
    return v;
}

::testing::AssertionResult ReadBitmap(const std::string& name, Picture& p)
{
    const std::string s = qtest::ReadFile(name);
    if (s.size() < 54 || s[0] != 'B' || s[1] != 'M' || Le(s, 28, 2) != 24)
        return ::testing::AssertionFailure() << name << " is no 24-bit bitmap";
    p.width = int(Le(s, 18, 4));
    p.height = int(Le(s, 22, 4));
    const size_t row = (size_t(p.width) * 3 + 3) & ~size_t(3);
    const size_t offset = Le(s, 10, 4);
    if (p.width <= 0 || p.height <= 0 || s.size() != offset + row * p.height)
        return ::testing::AssertionFailure() << name << ": size " << s.size() << " for "
                                             << p.width << "x" << p.height;
    p.pixels.resize(size_t(p.width) * p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels[size_t(y) * p.width + x] =
                Le(s, offset + row * size_t(p.height - 1 - y) + size_t(x) * 3, 3);
    return ::testing::AssertionSuccess();
}

int R(uint32_t c) { return int(c >> 16) & 255; }
int G(uint32_t c) { return int(c >> 8) & 255; }
int B(uint32_t c) { return int(c) & 255; }

// Share of the pixels in a rectangle (fractions of the picture) that pass a test.
template <typename Test>
double Share(const Picture& p, double x0, double y0, double x1, double y1, Test test)
{
    int hits = 0, all = 0;
    for (int y = int(y0 * p.height); y < int(y1 * p.height); ++y)
        for (int x = int(x0 * p.width); x < int(x1 * p.width); ++x, ++all)
            hits += test(p.At(x, y)) ? 1 : 0;
    return all ? double(hits) / all : 0.0;
}

// The generated textures as they look in the frames: brick red, the two floor tiles.
bool Brick(uint32_t c) { return R(c) > 110 && R(c) > 2 * G(c) && R(c) > 2 * B(c); }
bool LightTile(uint32_t c) { return R(c) > 150 && G(c) > 110 && B(c) > 80 && R(c) > B(c); }
bool DarkTile(uint32_t c)
{
    const int hi = std::max(R(c), std::max(G(c), B(c)));
    return hi >= 40 && hi < 140 && std::abs(R(c) - B(c)) < 30; // slate grey, darker than grout
}
bool OverlayYellow(uint32_t c) { return R(c) > 180 && G(c) > 180 && B(c) < 120; }

std::vector<std::string> Matches(const std::string& text, const std::string& pattern)
{
    std::vector<std::string> out;
    const std::regex         re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it)
        out.push_back((*it)[1].str());
    return out;
}

class DemoRun : public qtest::TempDirTest
{
};

TEST_F(DemoRun, ScriptedWalkExitsWithSummaryAndScreenshotsShowingTheLevel)
{
    const DemoResult r = RunDemo("--frames 60");
    ASSERT_EQ(0, r.code) << r.out << r.err;
    EXPECT_NE(std::string::npos, r.out.find("summary: 60 frames in")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("fps (qTimer)")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("polygons drawn")) << r.out;
    EXPECT_EQ(1u, Matches(r.out, "summary: level (\\S+) ms per frame: walk").size()) << r.out;
    EXPECT_NE(std::string::npos, r.err.find("frame 60/60")) << "progress line: " << r.err;
    // The debug library logs every failed load or device call: a clean run logs none.
    const std::string log = qtest::ReadFile("debug.txt");
    EXPECT_NE(std::string::npos, log.find("D3DManager::Init -> OK")) << log;
    for (const char* bad : {"Fehler", "failed"})
        EXPECT_EQ(std::string::npos, log.find(bad)) << bad << " in the log:\n" << log;
    // The debug library's BSP statistics: the level's polygons were split into a tree.
    const std::vector<std::string> nodes = Matches(r.out, "splits, (\\d+) nodes");
    ASSERT_EQ(1u, nodes.size()) << r.out;
    EXPECT_GT(std::stoi(nodes[0]), 1);

    const std::vector<std::string> size = Matches(r.out, "device: (\\d+x\\d+)");
    ASSERT_EQ(1u, size.size()) << r.out;
    const std::vector<std::string> shots = Matches(r.out, "screenshot: ([^\\n]+)");
    ASSERT_EQ(4u, shots.size()) << r.out;
    for (const std::string& name : shots)
    {
        SCOPED_TRACE(name);
        Picture p;
        ASSERT_TRUE(ReadBitmap(name, p));
        EXPECT_EQ(size[0], std::to_string(p.width) + "x" + std::to_string(p.height));
        std::set<uint32_t> colours(p.pixels.begin(), p.pixels.end());
        EXPECT_GT(colours.size(), 500u) << "a frame of " << colours.size() << " colours";
        // Every stop of the walk has brick walls in view and the tiled floor below.
        EXPECT_GT(Share(p, 0, 0, 1, 1, Brick), 0.03);
        EXPECT_GT(Share(p, 0, 0.8, 1, 1, LightTile), 0.05);
        EXPECT_GT(Share(p, 0, 0.8, 1, 1, DarkTile), 0.05);
        // The overlay's yellow text in the top left corner, and nowhere near the bottom.
        EXPECT_GT(Share(p, 0, 0, 0.4, 0.15, OverlayYellow), 0.01);
        EXPECT_LT(Share(p, 0, 0.5, 1, 1, OverlayYellow), 0.001);
    }
}

TEST_F(DemoRun, LostDeviceIsResetThroughTheCallbacksAndTheWalkGoesOn)
{
    // Lost at frame 12, given back at 15: CheckReset then asks for the reset, whose callbacks
    // release and restore the font's and the fountain's device resources.
    const DemoResult r = RunDemo("--frames 40 --shots 2 --lose-device 12");
    ASSERT_EQ(0, r.code) << r.out << r.err;
    EXPECT_NE(std::string::npos, r.out.find("device: lost at frame 12")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("device: reset at frame 15")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("summary: 1 device resets")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("summary: 40 frames in")) << r.out;
    const std::string log = qtest::ReadFile("debug.txt");
    EXPECT_NE(std::string::npos, log.find("D3DManager::Reset() -> OK")) << log;
    EXPECT_EQ(std::string::npos, log.find("failed")) << log;
    // The frame after the reset (frame 30) is drawn in full again.
    const std::vector<std::string> shots = Matches(r.out, "screenshot: ([^\\n]+)");
    ASSERT_EQ(2u, shots.size()) << r.out;
    Picture p;
    ASSERT_TRUE(ReadBitmap(shots[1], p));
    EXPECT_GT(Share(p, 0, 0, 1, 1, Brick), 0.03);
    EXPECT_GT(Share(p, 0, 0.8, 1, 1, LightTile), 0.05);
    EXPECT_GT(Share(p, 0, 0, 0.4, 0.15, OverlayYellow), 0.01) << "the font was restored";
}

TEST_F(DemoRun, WithoutDisplayOrFramesItWalksTheDefaultScriptedRun)
{
    const DemoResult r = RunDemo("--shots 1");
    ASSERT_EQ(0, r.code) << r.out << r.err;
    EXPECT_NE(std::string::npos, r.out.find("scripted walk")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("summary: 240 frames in")) << r.out;
    EXPECT_EQ(1u, Matches(r.out, "screenshot: ([^\\n]+)").size()) << r.out;
}

TEST_F(DemoRun, VideoPlaysBeforeTheLevelAndAMissingClipIsSkipped)
{
    // The clip is two seconds long, and the player blocks until it ends.
    const std::string clip = std::string(QUARN_DEMO_ASSETS) + "intro.avi";
    const auto        start = std::chrono::steady_clock::now();
    DemoResult        r = RunDemo("--frames 5 --shots 0 --video '" + clip + "'");
    const double      seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(0, r.code) << r.out << r.err;
    const size_t video = r.out.find("video: " + clip);
    ASSERT_NE(std::string::npos, video) << r.out;
    EXPECT_LT(video, r.out.find("device: ")) << "the clip comes before the level";
    EXPECT_GE(seconds, 1.5) << "the whole clip was played";
    EXPECT_NE(std::string::npos, r.out.find("summary: 5 frames in")) << r.out;

    r = RunDemo("--frames 5 --shots 0 --video missing.avi");
    EXPECT_EQ(0, r.code) << r.out << r.err;
    EXPECT_NE(std::string::npos, r.err.find("cannot play missing.avi")) << r.err;
    EXPECT_NE(std::string::npos, r.out.find("summary: 5 frames in")) << r.out;
}

// --capture, as the Wine check runs it: the shot frames read from the back buffer before
// Present are the frames the screenshots then show, and on the simulated clock (figure,
// fountain, overlay rate) a second run draws them again pixel for pixel.
TEST_F(DemoRun, CaptureReadsTheShotFramesAndRepeatsThemOnTheSimulatedClock)
{
    ASSERT_EQ(0, mkdir("a", 0755));
    ASSERT_EQ(0, mkdir("b", 0755));
    const DemoResult first = RunDemo("--frames 40 --shots 2 --capture a");
    ASSERT_EQ(0, first.code) << first.out << first.err;
    const DemoResult second = RunDemo("--frames 40 --shots 2 --capture b");
    ASSERT_EQ(0, second.code) << second.out << second.err;
    const std::vector<std::string> shots = Matches(second.out, "screenshot: ([^\n]+)");
    ASSERT_EQ(2u, shots.size()) << second.out;
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        const std::string name = "frame" + std::to_string(i) + ".bmp";
        EXPECT_NE(std::string::npos, second.out.find("capture: b/" + name)) << second.out;
        Picture a, b, shot;
        ASSERT_TRUE(ReadBitmap("a/" + name, a));
        ASSERT_TRUE(ReadBitmap("b/" + name, b));
        ASSERT_TRUE(ReadBitmap(shots[i], shot));
        EXPECT_TRUE(a.pixels == b.pixels) << "the two runs drew different frames";
        ASSERT_EQ(shot.width, b.width);
        ASSERT_EQ(shot.height, b.height);
        EXPECT_TRUE(shot.pixels == b.pixels) << "the capture is not the frame presented";
        const std::set<uint32_t> colours(b.pixels.begin(), b.pixels.end());
        EXPECT_GT(colours.size(), 500u) << "a frame of " << colours.size() << " colours";
    }
}

TEST_F(DemoRun, RefusesBadCommandLinesAndMissingAssets)
{
    for (const char* args : {"--frames 0", "--frames ten", "--frames", "--bogus",
                             "--mode 100x100x32", "--mode 800x600x8", "--shots -1",
                             "--lose-device 0"})
    {
        SCOPED_TRACE(args);
        const DemoResult r = RunDemo(args);
        EXPECT_EQ(2, r.code);
        EXPECT_NE(std::string::npos, r.err.find("usage:")) << r.err;
    }
    const DemoResult r = RunDemo("--frames 5 --assets nowhere");
    EXPECT_EQ(1, r.code) << r.out << r.err;
    EXPECT_NE(std::string::npos, r.err.find("cannot load the level nowhere/level.txt")) << r.err;
}

} // namespace
