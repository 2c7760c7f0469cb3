// qD3DTextureManager on the platform device with real image files: slots and their growth,
// sharing by name, removal and reuse, release and restore (with a vanished file), long names,
// binding and locking with injected failures, bad ids and stages, copies, and the log lines.
#include "qrestest.h"

#include "d3d/qtexman.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using restest::Crlf;
using restest::ExpectLog;
using restest::ExpectNoReports;
using restest::ExpectReports;
using restest::kDebug;

using TexManTest = restest::EngineDeviceTest;

const unsigned short NONE = 0xFFFF;

// A 2 x 2 binary PPM whose first pixel carries the shade, so two files differ.
void WriteImage(const std::string& name, unsigned char shade = 0x40)
{
    std::string bytes = "P6\n2 2\n255\n";
    for (int i = 0; i < 4; ++i)
    {
        bytes += char(i == 0 ? shade : 0x10);
        bytes += char(0x20);
        bytes += char(0x30);
    }
    qtest::WriteFile(name, bytes);
}

std::string Name(int i)
{
    return "tex" + std::to_string(i) + ".ppm";
}

std::string NewLine(const std::string& name)
{
    return "   New Texture: " + name + "\n";
}

// The texture on a stage, or null.
IDirect3DBaseTexture8* StageTexture(DWORD stage)
{
    IDirect3DBaseTexture8* t = nullptr;
    EXPECT_EQ(D3D_OK, pDev->GetTexture(stage, &t));
    if (t)
        t->Release();
    return t;
}

// The red channel of the first texel of a bound texture, or -1.
int FirstRed(qD3DTextureManager& man, unsigned short id)
{
    D3DLOCKED_RECT r;
    if (!man.Texture_Lock(id, 0, &r, nullptr, D3DLOCK_READONLY))
        return -1;
    const unsigned char* p = static_cast<const unsigned char*>(r.pBits);
    const int            red = p[2]; // A8R8G8B8 or X8R8G8B8: B, G, R, A in memory
    man.Texture_Unlock(id, 0);
    return red;
}

int Loads()
{
    return platctl::D3DCallCount("IDirect3DDevice8::CreateTexture");
}

TEST_F(TexManTest, IdsCountUpAndTheTableGrowsByTen)
{
    // The debug library's range assertion shows the table's size: an id below it passes.
    auto assertsFor = [](qD3DTextureManager& man, unsigned short id)
    {
        platctl::ClearDebugOutput();
        char buffer[50];
        man.GetTextureName(buffer, id);
        return platctl::DebugOutput().size();
    };
    qD3DTextureManager man;
    std::string        log;
    for (int i = 0; i < 21; ++i)
    {
        WriteImage(Name(i));
        EXPECT_EQ(i, man.LoadFromFile(Name(i).c_str())) << i;
        log += NewLine(Name(i));
        if (kDebug && (i == 0 || i == 9 || i == 10 || i == 20))
        {
            const unsigned short size = i < 10 ? 10 : i < 20 ? 20 : 30;
            EXPECT_EQ(0u, assertsFor(man, size - 1)) << i;
            EXPECT_EQ(1u, assertsFor(man, size)) << i;
        }
    }
    EXPECT_EQ(21, man.GetNumTextures());
    char buffer[50];
    EXPECT_STREQ("tex10.ppm", man.GetTextureName(buffer, 10));
    EXPECT_STREQ("tex20.ppm", man.GetTextureName(buffer, 20));
    EXPECT_EQ(nullptr, man.GetTextureName(buffer, 21)); // slot 21 exists but is empty
    EXPECT_EQ(nullptr, man.GetTextureName(buffer, 30)); // beyond the 30 slots
    ExpectLog(log);
}

TEST_F(TexManTest, EqualNamesShareASlotUntilTheLastRemove)
{
    WriteImage("a.ppm");
    WriteImage("b.ppm");
    qD3DTextureManager man;
    ASSERT_EQ(0, man.LoadFromFile("a.ppm"));
    ASSERT_EQ(1, man.LoadFromFile("b.ppm"));
    const int live = platctl::LiveD3DObjects();
    const int loads = Loads();
    EXPECT_EQ(0, man.LoadFromFile("a.ppm"));
    EXPECT_EQ(loads, Loads()) << "a shared name loads nothing";
    EXPECT_EQ(2, man.GetNumTextures());

    EXPECT_TRUE(man.RemoveTexture(0)); // one reference left: the texture stays
    EXPECT_EQ(2, man.GetNumTextures());
    EXPECT_TRUE(man.BindTexture(0, 0));
    EXPECT_NE(nullptr, StageTexture(0));
    man.UnbindTexture(0);
    EXPECT_EQ(nullptr, StageTexture(0));
    EXPECT_EQ(live, platctl::LiveD3DObjects());

    EXPECT_TRUE(man.RemoveTexture(0)); // the last one frees the slot
    EXPECT_EQ(1, man.GetNumTextures());
    EXPECT_EQ(live - 1, platctl::LiveD3DObjects());
    EXPECT_FALSE(man.RemoveTexture(0));
    EXPECT_EQ(1, man.GetNumTextures());

    ExpectLog(NewLine("a.ppm") + NewLine("b.ppm") +
              "TexMan::RemoveTexture -> Datei gel\xF6scht. 0\n" +
              "TexMan::RemoveTexture -> Konnte Datei nicht l\xF6schen. 0\n");
}

TEST_F(TexManTest, NamesMatchExactlyByteForByte)
{
    WriteImage("case.ppm");
    WriteImage("CASE.ppm");
    ::CreateDirectoryA("sub", nullptr);
    WriteImage("sub/case.ppm");
    qD3DTextureManager man;
    EXPECT_EQ(0, man.LoadFromFile("case.ppm"));
    EXPECT_EQ(1, man.LoadFromFile("CASE.ppm"));
    EXPECT_EQ(2, man.LoadFromFile("./case.ppm"));
    EXPECT_EQ(3, man.LoadFromFile("sub/../case.ppm"));
    EXPECT_EQ(4, man.GetNumTextures());
}

TEST_F(TexManTest, AFreedSlotIsTakenByTheNextNewFile)
{
    for (int i = 0; i < 4; ++i)
        WriteImage(Name(i));
    qD3DTextureManager man;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(i, man.LoadFromFile(Name(i).c_str()));
    EXPECT_TRUE(man.RemoveTexture(1));
    EXPECT_EQ(2, man.GetNumTextures());
    EXPECT_EQ(1, man.LoadFromFile(Name(3).c_str()));
    EXPECT_EQ(3, man.GetNumTextures());
    char buffer[50];
    EXPECT_STREQ("tex3.ppm", man.GetTextureName(buffer, 1));

    // With the first slots freed, the slot numbered by the count is taken when it is empty.
    EXPECT_TRUE(man.RemoveTexture(0));
    EXPECT_TRUE(man.RemoveTexture(1));
    WriteImage("x.ppm");
    EXPECT_EQ(1, man.GetNumTextures());
    EXPECT_EQ(1, man.LoadFromFile("x.ppm")); // slot 1 (the count) is empty
    WriteImage("y.ppm");
    EXPECT_EQ(0, man.LoadFromFile("y.ppm")); // slot 2 is taken: the lowest empty one
}

TEST_F(TexManTest, AFileThatCannotBeLoadedChangesNothing)
{
    WriteImage("ok.ppm");
    qtest::WriteFile("broken.ppm", "P6\n2 2\n255\n\x01");
    qD3DTextureManager man;
    ASSERT_EQ(0, man.LoadFromFile("ok.ppm"));
    EXPECT_EQ(NONE, man.LoadFromFile("missing.ppm"));
    EXPECT_EQ(NONE, man.LoadFromFile("broken.ppm"));
    EXPECT_EQ(1, man.GetNumTextures());
    char buffer[50];
    EXPECT_EQ(nullptr, man.GetTextureName(buffer, 1));

    WriteImage("missing.ppm"); // tried again, and now it loads
    EXPECT_EQ(1, man.LoadFromFile("missing.ppm"));
    EXPECT_EQ(NONE, man.LoadFromFile(nullptr));

    platctl::FailCall("IDirect3DDevice8::CreateTexture", E_OUTOFMEMORY);
    WriteImage("later.ppm");
    EXPECT_EQ(NONE, man.LoadFromFile("later.ppm"));
    EXPECT_EQ(2, man.GetNumTextures());

    const std::string failed = "TexMan::LoadFromFile -> D3DXCreateTextureFromFile failed\n";
    ExpectLog(NewLine("ok.ppm") + failed + failed + NewLine("missing.ppm") + failed);
}

TEST_F(TexManTest, ReleaseAndRestoreKeepIdsAndSurviveAVanishedFile)
{
    for (int i = 0; i < 3; ++i)
        WriteImage(Name(i), (unsigned char)(0x50 + i));
    qD3DTextureManager man;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(i, man.LoadFromFile(Name(i).c_str()));
    const int live = platctl::LiveD3DObjects();

    man.ReleaseTextureHandles();
    EXPECT_EQ(live - 3, platctl::LiveD3DObjects());
    EXPECT_EQ(3, man.GetNumTextures());

    // A recorded name is shared, not loaded: the slot stays without a texture.
    const int loads = Loads();
    EXPECT_EQ(1, man.LoadFromFile(Name(1).c_str()));
    EXPECT_EQ(loads, Loads());
    // Binding a slot without a texture succeeds and clears the stage.
    ASSERT_EQ(D3D_OK, pDev->SetTexture(2, nullptr));
    WriteImage("other.ppm");
    const unsigned short other = man.LoadFromFile("other.ppm");
    ASSERT_TRUE(man.BindTexture(other, 2));
    ASSERT_NE(nullptr, StageTexture(2));
    EXPECT_TRUE(man.BindTexture(1, 2));
    EXPECT_EQ(nullptr, StageTexture(2));
    D3DLOCKED_RECT r;
    EXPECT_FALSE(man.Texture_Lock(1, 0, &r, nullptr, 0));
    man.Texture_Unlock(1, 0); // nothing to unlock

    std::remove(Name(2).c_str());
    man.RestoreTextureHandles();
    EXPECT_EQ(0x50, FirstRed(man, 0));
    EXPECT_EQ(0x51, FirstRed(man, 1));
    EXPECT_EQ(-1, FirstRed(man, 2)); // vanished: no texture, silently
    EXPECT_EQ(4, man.GetNumTextures());
    EXPECT_EQ(live, platctl::LiveD3DObjects()); // 0, 1 and other reloaded; 2 is gone
    ExpectLog(NewLine(Name(0)) + NewLine(Name(1)) + NewLine(Name(2)) + NewLine("other.ppm"));
}

TEST_F(TexManTest, LongNamesAreMatchedAndReloadedWhole)
{
    const std::string dir = "a_directory_name_long_enough_to_push_past_fifty";
    ::CreateDirectoryA(dir.c_str(), nullptr);
    const std::string longName = dir + "/texture_number_one.ppm";
    ASSERT_GE(longName.size(), 50u);
    WriteImage(longName, 0x66);
    qD3DTextureManager man;
    ASSERT_EQ(0, man.LoadFromFile(longName.c_str()));
    const int loads = Loads();
    EXPECT_EQ(0, man.LoadFromFile(longName.c_str())); // shared, not loaded twice
    EXPECT_EQ(loads, Loads());
    EXPECT_EQ(1, man.GetNumTextures());

    // The name handed out fits the callers' 50 bytes.
    char buffer[64];
    std::memset(buffer, '#', sizeof(buffer));
    ASSERT_EQ(buffer, man.GetTextureName(buffer, 0));
    EXPECT_EQ(longName.substr(0, 49), std::string(buffer));
    EXPECT_EQ('#', buffer[50]);

    // A name sharing the first 49 characters is another file.
    const std::string sibling = longName.substr(0, 49) + "_two.ppm";
    WriteImage(sibling, 0x77);
    EXPECT_EQ(1, man.LoadFromFile(sibling.c_str()));

    man.RestoreTextureHandles(); // from the whole names
    EXPECT_EQ(0x66, FirstRed(man, 0));
    EXPECT_EQ(0x77, FirstRed(man, 1));
    ExpectLog(NewLine(longName) + NewLine(sibling));
}

TEST_F(TexManTest, BindTextureSetsTheStageAndReportsARefusal)
{
    WriteImage("a.ppm");
    qD3DTextureManager   man;
    const unsigned short id = man.LoadFromFile("a.ppm");
    // The texture lives in the managed pool, which survives a device reset.
    ASSERT_TRUE(man.BindTexture(id, 0));
    IDirect3DBaseTexture8* bound = StageTexture(0);
    ASSERT_NE(nullptr, bound);
    ASSERT_EQ(D3DRTYPE_TEXTURE, bound->GetType());
    D3DSURFACE_DESC desc;
    ASSERT_EQ(D3D_OK, static_cast<IDirect3DTexture8*>(bound)->GetLevelDesc(0, &desc));
    EXPECT_EQ(D3DPOOL_MANAGED, desc.Pool);
    for (int stage = 0; stage < qMAX_TEXTURESTAGES; ++stage)
    {
        EXPECT_TRUE(man.BindTexture(id, stage)) << stage;
        EXPECT_NE(nullptr, StageTexture(stage)) << stage;
        man.UnbindTexture(stage);
        EXPECT_EQ(nullptr, StageTexture(stage)) << stage;
    }
    platctl::FailCall("IDirect3DDevice8::SetTexture", D3DERR_INVALIDCALL);
    EXPECT_FALSE(man.BindTexture(id, 1));
    EXPECT_EQ(nullptr, StageTexture(1));
    // UnbindTexture's own result is neither kept nor reported.
    platctl::FailCall("IDirect3DDevice8::SetTexture", D3DERR_INVALIDCALL);
    man.UnbindTexture(0);

    ExpectReports({{"D3DERR_INVALIDCALL", "TexMan::BindTexture -> SetTexture failed\n"}},
                  NewLine("a.ppm"));
}

// Ids without a record and stages outside 0..7 are checked in both libraries; the debug
// library also states the failed precondition like the runtime's assertion, and goes on.
TEST_F(TexManTest, BadIdsAndStagesAnswerFalseWithoutReadingOutsideTheTable)
{
    WriteImage("a.ppm");
    WriteImage("b.ppm");
    qD3DTextureManager man;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(man.BindTexture(0, 0)); // no table yet
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(0, man.LoadFromFile("a.ppm"));
    ASSERT_EQ(1, man.LoadFromFile("b.ppm"));
    ASSERT_TRUE(man.RemoveTexture(1)); // slot 1 is empty now

    struct Case
    {
        unsigned short id;
        bool           inTable; // passes the debug library's range assertion
    };
    const Case ids[] = {{1, true}, {9, true}, {10, false}, {500, false}, {NONE, false}};
    int        expectedAssertions = 1; // the BindTexture before the first load
    for (const Case& c : ids)
    {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(man.BindTexture(0, 0));
        ASSERT_NE(nullptr, StageTexture(0));
        EXPECT_FALSE(man.BindTexture(c.id, 0));
        EXPECT_EQ(nullptr, StageTexture(0)) << "the previous texture must not stay bound";
        D3DLOCKED_RECT r;
        EXPECT_FALSE(man.Texture_Lock(c.id, 0, &r, nullptr, 0));
        man.Texture_Unlock(c.id, 0);
        EXPECT_FALSE(man.RemoveTexture(c.id));
        char buffer[50] = "untouched";
        EXPECT_EQ(nullptr, man.GetTextureName(buffer, c.id));
        EXPECT_STREQ("untouched", buffer);
        if (!c.inTable)
            expectedAssertions += 3; // BindTexture, RemoveTexture, GetTextureName
    }
    EXPECT_EQ(1, man.GetNumTextures());

    const int calls = Calls("SetTexture");
    for (int stage : {-1, 8, 100})
    {
        EXPECT_FALSE(man.BindTexture(0, stage)) << stage;
        man.UnbindTexture(stage);
        expectedAssertions += 2;
    }
    EXPECT_EQ(calls, Calls("SetTexture"));

    const std::vector<std::string> out = platctl::DebugOutput();
    if (kDebug)
    {
        ASSERT_EQ(size_t(expectedAssertions), out.size());
        EXPECT_EQ(0u, out[0].find("Assertion failed: id >= 0 && id < m_MaxTextures && stage >= 0 "
                                  "&& stage < qMAX_TEXTURESTAGES, file "));
        EXPECT_NE(std::string::npos, out[0].find("qtexman.cpp, line "));
        EXPECT_EQ(out[0], err); // the same line on standard error
        bool sawRemove = false, sawUnbind = false;
        for (const std::string& line : out)
        {
            sawRemove |= line.find("Assertion failed: id >= 0 && id < m_MaxTextures, file ") == 0;
            sawUnbind |= line.find("Assertion failed: stage >= 0 && stage < qMAX_TEXTURESTAGES, "
                                   "file ") == 0;
            EXPECT_EQ('\n', line.back());
        }
        EXPECT_TRUE(sawRemove);
        EXPECT_TRUE(sawUnbind);
    }
    else
    {
        EXPECT_TRUE(out.empty());
        EXPECT_EQ("", err);
    }

    std::string log =
        NewLine("a.ppm") + NewLine("b.ppm") + "TexMan::RemoveTexture -> Datei gel\xF6scht. 1\n";
    for (const Case& c : ids)
        log += "TexMan::RemoveTexture -> Konnte Datei nicht l\xF6schen. " + std::to_string(c.id) +
               "\n";
    ExpectLog(log);
}

TEST_F(TexManTest, LockHandsOutTheLevelAndReportsNothingOnRefusal)
{
    WriteImage("a.ppm", 0x99);
    qD3DTextureManager   man;
    const unsigned short id = man.LoadFromFile("a.ppm");
    D3DLOCKED_RECT       r;
    ASSERT_TRUE(man.Texture_Lock(id, 0, &r, nullptr, 0));
    static_cast<unsigned char*>(r.pBits)[2] = 0x12;
    man.Texture_Unlock(id, 0);
    EXPECT_EQ(0x12, FirstRed(man, id));

    const RECT part = {1, 1, 2, 2};
    ASSERT_TRUE(man.Texture_Lock(id, 0, &r, &part, D3DLOCK_READONLY));
    man.Texture_Unlock(id, 0);

    platctl::FailCall("IDirect3DTexture8::LockRect", D3DERR_INVALIDCALL);
    EXPECT_FALSE(man.Texture_Lock(id, 0, &r, nullptr, 0));
    EXPECT_FALSE(man.Texture_Lock(id, 99, &r, nullptr, 0)); // no such level
    ExpectLog(NewLine("a.ppm"));
}

TEST_F(TexManTest, AlphaOperationsChangeNothing)
{
    WriteImage("a.ppm", 0x99);
    qD3DTextureManager   man;
    const unsigned short id = man.LoadFromFile("a.ppm");
    const int            calls = platctl::D3DCallCount("IDirect3DTexture8::LockRect");
    man.Texture_SetAlphaColor(id, 1, 2, 3, 4);
    man.Texture_SetAlphaSurface(id, 5);
    man.Texture_SetAlphaRegion(id, 0, 0, 1, 1, 6);
    char file[] = "alpha.ppm";
    EXPECT_TRUE(man.Texture_LoadAlphaInto(file, id));
    EXPECT_TRUE(man.Texture_LoadAlphaInto(nullptr, NONE));
    EXPECT_EQ(calls, platctl::D3DCallCount("IDirect3DTexture8::LockRect"));
    EXPECT_EQ(0x99, FirstRed(man, id));
}

TEST_F(TexManTest, CopiesOwnTheirRecordsAndReleaseEachTextureOnce)
{
    WriteImage("a.ppm", 0x31);
    WriteImage("b.ppm", 0x32);
    const int live = platctl::LiveD3DObjects();
    {
        qD3DTextureManager man;
        ASSERT_EQ(0, man.LoadFromFile("a.ppm"));
        ASSERT_EQ(1, man.LoadFromFile("b.ppm"));
        qD3DTextureManager assigned;
        WriteImage("c.ppm");
        ASSERT_EQ(0, assigned.LoadFromFile("c.ppm"));
        assigned = man; // its own texture goes, it shares man's two
        EXPECT_EQ(live + 2, platctl::LiveD3DObjects());
        qD3DTextureManager copy(man);
        EXPECT_EQ(2, copy.GetNumTextures());

        // Each goes its own way from here.
        EXPECT_TRUE(man.RemoveTexture(0));
        EXPECT_EQ(1, man.GetNumTextures());
        EXPECT_EQ(2, assigned.GetNumTextures());
        EXPECT_EQ(0x31, FirstRed(assigned, 0));
        EXPECT_EQ(0x31, FirstRed(copy, 0));
        man.ReleaseTextureHandles();
        EXPECT_EQ(0x32, FirstRed(copy, 1));
        EXPECT_EQ(0, copy.LoadFromFile("a.ppm")); // still its record
        char buffer[50];
        EXPECT_STREQ("b.ppm", assigned.GetTextureName(buffer, 1));
        qD3DTextureManager& same = assigned;
        assigned = same;
        EXPECT_EQ(2, assigned.GetNumTextures());
        EXPECT_EQ(0x32, FirstRed(assigned, 1));
    } // three destructors; each texture is released exactly once
    EXPECT_EQ(live, platctl::LiveD3DObjects());
}

TEST_F(TexManTest, DestructionReleasesEveryTextureAndWritesNothing)
{
    WriteImage("a.ppm");
    const int live = platctl::LiveD3DObjects();
    {
        qD3DTextureManager man;
        ASSERT_EQ(0, man.LoadFromFile("a.ppm"));
        EXPECT_EQ(0, man.LoadFromFile("a.ppm"));
        EXPECT_EQ(live + 1, platctl::LiveD3DObjects());
    }
    EXPECT_EQ(live, platctl::LiveD3DObjects());
    ExpectLog(NewLine("a.ppm"));
}

TEST_F(TexManTest, WithoutADeviceNothingIsLoadedOrBound)
{
    WriteImage("a.ppm");
    qD3DTextureManager man;
    ASSERT_EQ(0, man.LoadFromFile("a.ppm"));
    pDev = nullptr;
    EXPECT_EQ(0, man.LoadFromFile("a.ppm")); // sharing needs no device
    WriteImage("b.ppm");
    EXPECT_EQ(NONE, man.LoadFromFile("b.ppm")); // a failed creation, logged as one
    EXPECT_EQ(1, man.GetNumTextures());
    EXPECT_FALSE(man.BindTexture(0, 0));
    man.UnbindTexture(0);
    man.RestoreTextureHandles(); // nothing to load into: the texture stays
    pDev = dev;
    EXPECT_NE(-1, FirstRed(man, 0));
    EXPECT_EQ(1, man.LoadFromFile("b.ppm")); // with the device back it loads
    ExpectLog(NewLine("a.ppm") + "TexMan::LoadFromFile -> D3DXCreateTextureFromFile failed\n" +
              NewLine("b.ppm"));
}

} // namespace
