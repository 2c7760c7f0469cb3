// qD3DManager screenshots: the exact bytes of the bitmap (headers, bottom-up rows, padding),
// the numbered names and their folder, the full folder, the game's own names, and every failing
// step, which leaves no file behind.
#include "d3dmanager_testing.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using namespace mgrtest;
using qtest::FileExists;
using qtest::ReadFile;
using qtest::WriteFile;

// The manager is a member, so TearDown shuts it down even when an assertion ends a test early.
// Some tests shut it down themselves first, so Shutdown has to stand being called twice.
class ShotTest : public ManagerTest
{
protected:
    // A device in width x 400, X8R8G8B8, on an adapter that offers just that mode.
    void Start(UINT width)
    {
        // The 800x600 mode is there for the test that resets to another size.
        platctl::SetD3DAdapters({SimpleAdapter(
            "A", {Mode(width, 400, D3DFMT_X8R8G8B8), Mode(800, 600, D3DFMT_X8R8G8B8)})});
        // A failed ASSERT leaves only Start, not the calling test, which then goes on without a
        // device.
        ASSERT_TRUE(
            m_mgr.Init(Window(), EngineModule(), width, 400, 32, 16, 0, false, false, nullptr));
    }
    void TearDown() override
    {
        m_mgr.Shutdown();
        ManagerTest::TearDown();
    }
    Probe m_mgr;
};

// Appends the low byte first, as bitmap headers need it, whatever the host's byte order: 54
// becomes 36 00 00 00 in hex.
void Put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += (char)((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& s, uint32_t v)
{
    s += (char)(v & 0xFF);
    s += (char)((v >> 8) & 0xFF);
}

// The file a 24-bit bitmap of this picture must be, byte for byte.
std::string Bitmap(int width, int height, uint32_t (*pixel)(int x, int y))
{
    // Rows are rounded up to a multiple of 4 bytes: 641 pixels take 1923 bytes, and (1923 + 3) &
    // ~3 gives 1924, one byte of padding.
    const uint32_t row = ((uint32_t)width * 3 + 3) & ~3u;
    const uint32_t image = row * (uint32_t)height;
    std::string    s = "BM";
    // 54 is the 14-byte file header plus the 40-byte info header. It counts towards the file size
    // here and is the offset of the pixels two fields on.
    Put32(s, 54 + image);
    Put32(s, 0);
    Put32(s, 54);
    Put32(s, 40);
    Put32(s, (uint32_t)width);
    // A positive height means that the rows are stored bottom-up, which the loop below follows.
    Put32(s, (uint32_t)height);
    Put16(s, 1);
    Put16(s, 24);
    Put32(s, 0);
    Put32(s, image);
    // Horizontal and vertical resolution in pixels per metre.
    Put32(s, 3780);
    Put32(s, 3780);
    Put32(s, 0);
    Put32(s, 0);
    for (int y = height - 1; y >= 0; --y)
    {
        for (int x = 0; x < width; ++x)
        {
            const uint32_t p = pixel(x, y);
            // Blue comes first in the file: 0x102030 is written as 30 20 10.
            s += (char)(p & 0xFF);
            s += (char)((p >> 8) & 0xFF);
            s += (char)((p >> 16) & 0xFF);
        }
        for (uint32_t pad = (uint32_t)width * 3; pad < row; ++pad)
            s += '\0';
    }
    return s;
}

// What the test draws: the top half 0x102030, the bottom half 0x405060, the bottom-left pixel
// 0xA0B0C0 and the top-right one 0x0D0E0F.
uint32_t Picture(int x, int y)
{
    // The two odd spots sit in opposite corners, so a flipped or mirrored picture cannot match.
    if (x == 0 && y == 399)
        return 0xA0B0C0;
    if (y == 0 && x >= 640)
        return 0x0D0E0F;
    return y < 200 ? 0x102030 : 0x405060;
}

// Must paint exactly what Picture answers. Later clears cover earlier ones, so the background
// comes first and the corners last.
void Draw(UINT width)
{
    pDev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF405060, 1.0f, 0);
    D3DRECT top = {0, 0, (LONG)width, 200};
    pDev->Clear(1, &top, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
    D3DRECT corner = {0, 399, 1, 400};
    pDev->Clear(1, &corner, D3DCLEAR_TARGET, 0xFFA0B0C0, 1.0f, 0);
    // Right and bottom edges are exclusive. At width 640 this rectangle is empty, just as no x in
    // Picture reaches 640.
    D3DRECT right = {640, 0, (LONG)width, 1};
    pDev->Clear(1, &right, D3DCLEAR_TARGET, 0xFF0D0E0F, 1.0f, 0);
    // The screenshot reads the front buffer, so the drawing has to be presented first.
    ASSERT_EQ(pDev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_F(ShotTest, TheFileIsTheFrontBufferAsA24BitBitmapBottomRowFirstWithPaddedRows)
{
    // 640 needs no padding; 641, 642 and 643 pad their rows by 1, 2 and 3 bytes.
    for (UINT width : {640u, 641u, 642u, 643u})
    {
        platctl::ResetAll();
        Start(width);
        Draw(width);
        ClearLog();
        ASSERT_TRUE(m_mgr.ScreenShot("shot.bmp")) << width;
        const std::string file = ReadFile("shot.bmp");
        const std::string expected = Bitmap((int)width, 400, Picture);
        ASSERT_EQ(file.size(), expected.size()) << width;
        // Compared as a bool, because EXPECT_EQ would print both files, about 770 KB each, on a
        // mismatch.
        EXPECT_TRUE(file == expected) << width << ": the bytes differ";
        EXPECT_EQ(Log(), "") << "a screenshot that works writes no log line";
        m_mgr.Shutdown();
    }
    // 640 x 480 is 54 + 640 * 3 * 480 bytes.
    platctl::ResetAll();
    platctl::SetD3DAdapters({SimpleAdapter("A", {Mode(640, 480, D3DFMT_X8R8G8B8)})});
    ASSERT_TRUE(m_mgr.Init(Window(), EngineModule(), 640, 480, 32, 16, 0, false, false, nullptr));
    pDev->Present(nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(m_mgr.ScreenShot("vga.bmp"));
    EXPECT_EQ(ReadFile("vga.bmp").size(), 54u + 640u * 3u * 480u);
}

TEST_F(ShotTest, TheSizeIsTheModeInUseAfterAResetToo)
{
    Start(640);
    ASSERT_TRUE(m_mgr.Reset(800, 600, 32, false));
    pDev->Present(nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(m_mgr.ScreenShot("after.bmp"));
    const std::string file = ReadFile("after.bmp");
    ASSERT_GE(file.size(), 54u);
    // Width is at offset 18 and height at 22, low byte first: 800 is 0x320, stored as 20 03. Two
    // bytes are enough for these sizes.
    EXPECT_EQ((unsigned char)file[18] | ((unsigned char)file[19] << 8), 800);
    EXPECT_EQ((unsigned char)file[22] | ((unsigned char)file[23] << 8), 600);
    EXPECT_EQ(file.size(), 54u + 800u * 3u * 600u);

    // A size the device does not offer keeps the mode in use, and so does the picture.
    ASSERT_TRUE(m_mgr.Reset(1600, 1200, 16, false));
    pDev->Present(nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(m_mgr.ScreenShot("kept.bmp"));
    EXPECT_EQ(ReadFile("kept.bmp").size(), 54u + 800u * 3u * 600u);
}

TEST_F(ShotTest, NumberedNamesGoIntoTheScreenShotsFolderWhichIsCreatedWhenMissing)
{
    Start(640);
    pDev->Present(nullptr, nullptr, nullptr, nullptr);
    ASSERT_FALSE(FileExists("screen shots"));
    ASSERT_TRUE(m_mgr.ScreenShot(nullptr));
    EXPECT_TRUE(FileExists("screen shots/shot000.bmp"));
    ASSERT_TRUE(m_mgr.ScreenShot(nullptr));
    EXPECT_TRUE(FileExists("screen shots/shot001.bmp"));
    // Nothing was presented between the two shots, so their bytes must agree.
    EXPECT_EQ(ReadFile("screen shots/shot000.bmp"), ReadFile("screen shots/shot001.bmp"));

    // A gap is filled first.
    ASSERT_EQ(remove("screen shots/shot000.bmp"), 0);
    // The lowest free number is taken, not the one after the highest.
    ASSERT_TRUE(m_mgr.ScreenShot(nullptr));
    EXPECT_TRUE(FileExists("screen shots/shot000.bmp"));
    EXPECT_FALSE(FileExists("screen shots/shot002.bmp"));

    char name[50];
    // GetFileName writes into the caller's buffer and returns it. The path takes 25 bytes with its
    // terminator, so 50 are enough.
    ASSERT_EQ(m_mgr.GetFileName(name), name);
    EXPECT_STREQ(name, "screen shots/shot002.bmp");
}

TEST_F(ShotTest, WithAllThousandNamesTakenNothingIsOverwritten)
{
    Start(640);
    mkdir("screen shots", 0777);
    // Takes 000 to 999, every number that three digits can name.
    for (int i = 0; i < 1000; ++i)
    {
        char name[64];
        snprintf(name, sizeof(name), "screen shots/shot%03d.bmp", i);
        WriteFile(name, std::string("kept"));
    }
    ClearLog();
    EXPECT_FALSE(m_mgr.ScreenShot(nullptr));
    EXPECT_EQ(ReadFile("screen shots/shot999.bmp"), "kept");
    EXPECT_EQ(Log(), Expected("D3DManager::ScreenShot -> Kein freier Dateiname mehr\n"));
    char name[50];
    // Null, not the buffer, tells that no name is free.
    EXPECT_EQ(m_mgr.GetFileName(name), nullptr);
}

TEST_F(ShotTest, TheGamesNameIsUsedAsItIsAndAMissingFolderOfItFails)
{
    Start(640);
    pDev->Present(nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(m_mgr.ScreenShot("mine.bmp"));
    EXPECT_TRUE(FileExists("mine.bmp"));
    EXPECT_FALSE(FileExists("screen shots"));

    ClearLog();
    // The folder made on failure is the default one, not the one in the name, so the second try
    // fails too. Both tries together log one line.
    EXPECT_FALSE(m_mgr.ScreenShot("missing/picture.bmp"));
    EXPECT_FALSE(FileExists("missing/picture.bmp"));
    // The default folder is still made before the second try.
    EXPECT_TRUE(FileExists("screen shots"));
    EXPECT_EQ(Log(), Expected("D3DManager::ScreenShot -> Konnte Bitmapdatei nicht erstellen \n"));
}

TEST_F(ShotTest, AWriteThatFailsRemovesThePartialFile)
{
    Start(640);
    pDev->Present(nullptr, nullptr, nullptr, nullptr);
    // Files may not grow beyond 1000 bytes in this (test's own) process.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Only the soft limit is lowered; the hard one stays, so the old value can be set again. The
    // 54 header bytes fit into 1000, a row of 1920 does not. With SIGXFSZ ignored, the write
    // returns an error instead of ending the process.
    struct rlimit limit = {1000, old.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    ClearLog();
    const bool written = m_mgr.ScreenShot("big.bmp");
    // Restored before any check, so that the test's own output is not cut by the limit.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(written);
    EXPECT_FALSE(FileExists("big.bmp"));
    EXPECT_EQ(Log(), Expected("D3DManager::ScreenShot -> Kann Bitmap nicht speichern\n"));
}

// The device call made to fail, the log text it must give, and whether a message box comes with
// it.
struct StepFailure
{
    const char* method;
    std::string log;
    bool        box;
};

TEST_F(ShotTest, EachFailingDeviceStepLogsItsLineAndLeavesNoFileAndNoSurface)
{
    const StepFailure cases[] = {
        {"IDirect3DDevice8::CreateImageSurface",
         "D3DManager::ScreenShot -> CreateImageSurface failed\n", false},
        {"IDirect3DDevice8::GetFrontBuffer",
         ErrorLog("D3DERR_INVALIDCALL", "D3DManager::ScreenShot -> GetFrontbuffer failed\n"), true},
        {"IDirect3DSurface8::LockRect", "D3DManager::ScreenShot -> LockRect failed\n", false},
    };
    Start(640);
    // Counted after Start, so the device's own objects are included and a surface left behind
    // shows as one more.
    const int live = platctl::LiveD3DObjects();
    for (const StepFailure& c : cases)
    {
        platctl::FailCall(c.method, D3DERR_INVALIDCALL);
        platctl::ClearMessageBoxes();
        ClearLog();
        EXPECT_FALSE(m_mgr.ScreenShot("failed.bmp")) << c.method;
        EXPECT_FALSE(FileExists("failed.bmp")) << c.method;
        EXPECT_EQ(Log(), Expected(c.log)) << c.method;
        EXPECT_EQ(platctl::MessageBoxes().size(), (kLogs && c.box) ? 1u : 0u) << c.method;
        EXPECT_EQ(platctl::LiveD3DObjects(), live) << c.method << ": the surface was released";
        // Each row must reach its own step, so no failure may remain from the row before.
        platctl::ClearFailures();
    }
    // The device keeps working for the next one.
    ClearLog();
    EXPECT_TRUE(m_mgr.ScreenShot("fine.bmp")) << Log();

    // Without a device there is nothing to save.
    m_mgr.Shutdown();
    // The manager is shut down but still exists: the call must answer false before it creates a
    // file.
    EXPECT_FALSE(m_mgr.ScreenShot("none.bmp"));
    EXPECT_FALSE(FileExists("none.bmp"));
}

} // namespace
