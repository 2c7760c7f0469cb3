// qD3DManager enumeration: which display modes become records and in which order, the default
// mode, the depth/stencil and vertex-processing choices, the HAL/REF fallbacks with their log
// lines, the table limits and the adapter numbers behind the records.
#include "d3dmanager_testing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace mgrtest;

// The probe is a fixture member, so one test can enumerate several times with the same object.
// Tests that change the adapter set between two runs call Forget() in between; a new test case
// that swaps adapters must do the same.
class EnumTest : public ManagerTest
{
protected:
    void TearDown() override
    {
        // The probe is cleared while the base fixture is still up; ManagerTest::TearDown() comes
        // last.
        m_probe.Forget();
        ManagerTest::TearDown();
    }
    Probe m_probe;
};

struct ModeRec
{
    DWORD     w, h;
    D3DFORMAT f;
};

// Copies the filled part of the mode table, the first dwNumModes entries, so that a whole table
// can be compared in one EXPECT_EQ. Behaviour flags and depth format are left out and have to be
// checked separately.
std::vector<ModeRec> Records(const qDeviceInfo_tag& d)
{
    std::vector<ModeRec> out;
    for (DWORD i = 0; i < d.dwNumModes; ++i)
        out.push_back({d.aModes[i].dwWidth, d.aModes[i].dwHeight, d.aModes[i].Format});
    return out;
}

// Lets EXPECT_EQ compare single records and, through std::vector's own operator==, whole lists. A
// field added to ModeRec must be added here too, or differences in it go unnoticed.
bool operator==(const ModeRec& a, const ModeRec& b)
{
    return a.w == b.w && a.h == b.h && a.f == b.f;
}

// GoogleTest finds this by argument-dependent lookup when a comparison fails. The format appears
// as its number, so 640x480 in D3DFMT_R5G6B5 prints as 640x480/23.
void PrintTo(const ModeRec& m, std::ostream* os)
{
    *os << m.w << "x" << m.h << "/" << (int)m.f;
}

TEST_F(EnumTest, KeepsDistinctModesFrom640x400SortedByFormatThenSizeAndLogsWhatItAccepts)
{
    // Nine modes go in and five come out. 640x399 is one line too low and 512x384 is too small,
    // while 640x400 sits exactly on the limit and stays. 800x600 X8R8G8B8 (60 and 75 Hz) and
    // 640x480 R5G6B5 (60 and 85 Hz) differ from their twins by refresh rate alone and become one
    // record each.
    platctl::SetD3DAdapters({SimpleAdapter(
        "Test Adapter", {Mode(800, 600, D3DFMT_X8R8G8B8, 60), Mode(640, 399, D3DFMT_R5G6B5),
                         Mode(512, 384, D3DFMT_R5G6B5), Mode(640, 400, D3DFMT_R5G6B5),
                         Mode(800, 600, D3DFMT_X8R8G8B8, 75), Mode(1024, 768, D3DFMT_R5G6B5),
                         Mode(640, 480, D3DFMT_X8R8G8B8), Mode(640, 480, D3DFMT_R5G6B5, 60),
                         Mode(640, 480, D3DFMT_R5G6B5, 85)})});
    ClearLog();
    // The arguments are width, height and colour bits of the wanted default mode, then the minimum
    // depth and stencil bits.
    ASSERT_TRUE(m_probe.Enumerate(640, 480, 16, 16, 0));

    const qDeviceList_tag& list = *m_probe.List();
    ASSERT_EQ(list.dwNumAdapters, 1u);
    const qAdapterInfo_tag& a = list.aAdapters[0];
    EXPECT_STREQ(a.Identifier.Description, "Test Adapter");
    ASSERT_EQ(a.dwNumDevices, 2u);
    // Formats run in descending numeric order, R5G6B5 (23) before X8R8G8B8 (22), and sizes ascend
    // within a format. The order in which the adapter reported the modes is lost.
    const std::vector<ModeRec> expected = {{640, 400, D3DFMT_R5G6B5},
                                           {640, 480, D3DFMT_R5G6B5},
                                           {1024, 768, D3DFMT_R5G6B5},
                                           {640, 480, D3DFMT_X8R8G8B8},
                                           {800, 600, D3DFMT_X8R8G8B8}};
    // Both device types run over the same display modes, so their tables must be equal; the HAL
    // takes slot 0 and the REF slot 1.
    for (DWORD d = 0; d < 2; ++d)
    {
        const qDeviceInfo_tag& dev = a.aDevices[d];
        EXPECT_EQ(dev.DeviceType, d == 0 ? D3DDEVTYPE_HAL : D3DDEVTYPE_REF);
        EXPECT_STREQ(dev.szDesc, d == 0 ? "HAL" : "REF");
        EXPECT_EQ(dev.MultiSampleType, D3DMULTISAMPLE_NONE);
        EXPECT_EQ(Records(dev), expected);
        for (DWORD i = 0; i < dev.dwNumModes; ++i)
        {
            // 0x40 is hardware and 0x20 software vertex processing. No callback is passed here, so
            // the first candidate that the device's capabilities allow is taken.
            EXPECT_EQ(dev.aModes[i].dwBehavior, d == 0 ? 0x40u : 0x20u) << i;
            EXPECT_EQ(dev.aModes[i].DepthStencilFormat, D3DFMT_D16) << i;
        }
        // Index 3 is 640x480 as well, but in X8R8G8B8, so the size alone would not settle the
        // choice.
        EXPECT_EQ(dev.dwCurrentMode, 1u); // 640x480 in the 16-bit family
    }
    EXPECT_EQ(list.dwCurrentAdapter, 0u);
    EXPECT_EQ(a.dwCurrentDevice, 0u);
    // The log is compared whole: an extra line, a missing one or another order fails the test.
    // Devices are reported before the adapter that holds them, and the closing line comes last.
    EXPECT_EQ(Log(), Expected("   -> Device: HAL\n   -> Device: REF\n"
                              "   -> Adapter akzeptiert: Test Adapter\n"
                              "D3DManager:.EnumDevices -> OK\n"));
}

// One request and the record it must select. The record is named by its contents, not by its
// index, so the cases do not depend on positions in the sorted table.
struct DefaultModeCase
{
    const char* what;
    DWORD       w, h, bits;
    ModeRec     chosen;
};

// The search has three stages: the first record with the wanted size and colour family, else the
// last record with that size, else index 0. Bits of 15 and 16 ask for the 16-bit family, 24 and 32
// for true colour.
TEST_F(EnumTest, DefaultModeIsTheRequestedSizeInTheColourFamilyElseTheLastOfTheSizeElseModeZero)
{
    // The sorted table is 0: 640x480/24, 1: 1024x768/24, 2: 640x480/23, 3: 800x600/23, 4:
    // 800x600/22, 5: 1280x1024/21. A request for 640x480 at 16 bits stops at record 0. At 32 bits
    // neither record 0 nor record 2 fits the family, so the later one, record 2, is used. 800x480
    // matches no record in both dimensions and ends at record 0.
    platctl::SetD3DAdapters({SimpleAdapter(
        "A", {Mode(800, 600, D3DFMT_R5G6B5), Mode(800, 600, D3DFMT_X8R8G8B8),
              Mode(640, 480, D3DFMT_R5G6B5), Mode(640, 480, D3DFMT_X1R5G5B5),
              Mode(1024, 768, D3DFMT_X1R5G5B5), Mode(1280, 1024, D3DFMT_A8R8G8B8)})});
    // Sorted: A8R8G8B8 (21) last, X1R5G5B5 (24) first.
    const DefaultModeCase cases[] = {
        {"16 bits takes the 16-bit record", 800, 600, 16, {800, 600, D3DFMT_R5G6B5}},
        {"24 bits takes the true-colour record", 800, 600, 24, {800, 600, D3DFMT_X8R8G8B8}},
        {"32 bits likewise", 800, 600, 32, {800, 600, D3DFMT_X8R8G8B8}},
        {"15 bits counts as 16", 800, 600, 15, {800, 600, D3DFMT_R5G6B5}},
        {"no true colour at that size: the last record of it",
         640,
         480,
         32,
         {640, 480, D3DFMT_R5G6B5}},
        {"first of the family, not the last", 640, 480, 16, {640, 480, D3DFMT_X1R5G5B5}},
        {"X1R5G5B5 is of the 16-bit family", 1024, 768, 16, {1024, 768, D3DFMT_X1R5G5B5}},
        {"A8R8G8B8 is of the true-colour family", 1280, 1024, 32, {1280, 1024, D3DFMT_A8R8G8B8}},
        {"a size nobody offers: mode 0", 1600, 1200, 32, {640, 480, D3DFMT_X1R5G5B5}},
        {"width alone matching is not enough", 800, 480, 16, {640, 480, D3DFMT_X1R5G5B5}},
    };
    for (const DefaultModeCase& c : cases)
    {
        // The adapters stay the same and just the request changes, so the probe is enumerated
        // again without Forget(). The default must follow the new request and not stay at the
        // earlier one.
        ASSERT_TRUE(m_probe.Enumerate(c.w, c.h, c.bits, 16, 0)) << c.what;
        const qDeviceInfo_tag& d = m_probe.List()->aAdapters[0].aDevices[0];
        // Must hold before the index is used: beyond dwNumModes the table has no valid records.
        ASSERT_LT(d.dwCurrentMode, d.dwNumModes) << c.what;
        const qModeInfo_tag& m = d.aModes[d.dwCurrentMode];
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // macro argument at the commas inside the braces.
        EXPECT_EQ((ModeRec{m.dwWidth, m.dwHeight, m.Format}), c.chosen) << c.what;
    }
}

// Minimum bits, the formats the device offers and the one that must be picked. Offering a shorter
// list shows which format comes next once the preferred one is missing.
struct DepthCase
{
    const char*            what;
    DWORD                  minDepth, minStencil;
    std::vector<D3DFORMAT> offered;
    D3DFORMAT              chosen; // D3DFMT_UNKNOWN: none qualifies
};

// A format qualifies when both its depth and its stencil bits reach the minimums; the first such
// format wins, even if a later one has more bits. Each case is checked twice, by asking the search
// directly and by reading the format stored during enumeration, and both must agree.
TEST_F(EnumTest, DepthStencilIsTheFirstFormatInFixedOrderThatMeetsTheMinimumsAndPassesBothChecks)
{
    const std::vector<D3DFORMAT> all = {D3DFMT_D16,   D3DFMT_D15S1,   D3DFMT_D24X8,
                                        D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D32};
    // The name gives the bits: D15S1 has 15 and 1, D24X4S4 has 24 and 4, D24X8 has 24 and 0. For
    // 0/1, D16 falls out with no stencil and D15S1 just fits. For 25/1 the formats with stencil
    // stop at 24 depth bits and D32 has no stencil, so nothing is left even though each minimum
    // could be met on its own.
    const DepthCase              cases[] = {
                     {"16/0 takes D16", 16, 0, all, D3DFMT_D16},
                     {"16/0 without D16: D15S1 has too few bits",
                      16,
                      0,
                      {D3DFMT_D15S1, D3DFMT_D24X8, D3DFMT_D32},
                      D3DFMT_D24X8},
                     {"15/1 takes D15S1", 15, 1, all, D3DFMT_D15S1},
                     {"0/1 takes D15S1 (D16 has no stencil)", 0, 1, all, D3DFMT_D15S1},
                     {"3 stencil bits: D24S8 before D24X4S4", 0, 3, all, D3DFMT_D24S8},
                     {"3 stencil bits, only D24X4S4", 0, 3, {D3DFMT_D16, D3DFMT_D24X4S4}, D3DFMT_D24X4S4},
                     {"5 stencil bits: D24X4S4 has too few", 0, 5, {D3DFMT_D24X4S4}, D3DFMT_UNKNOWN},
                     {"24/0 with D16 and D32 only", 24, 0, {D3DFMT_D16, D3DFMT_D32}, D3DFMT_D32},
                     {"32/0 takes D32", 32, 0, all, D3DFMT_D32},
                     {"25/1 fits nothing", 25, 1, all, D3DFMT_UNKNOWN},
                     {"33/0 fits nothing", 33, 0, all, D3DFMT_UNKNOWN},
                     {"nothing offered", 0, 0, {}, D3DFMT_UNKNOWN},
    };
    for (const DepthCase& c : cases)
    {
        // One adapter, one mode, one device type and one display format: whether the depth search
        // succeeds then decides alone whether an adapter record appears.
        platctl::SetD3DAdapters(
            {Adapter("A", {Mode(640, 480, D3DFMT_R5G6B5)},
                     {DeviceType(D3DDEVTYPE_HAL, kHwTnl, {D3DFMT_R5G6B5}, c.offered)})});
        m_probe.Forget();
        // The return value is not tested here because some cases have to fail; the adapter count
        // below tells the two outcomes apart.
        m_probe.Enumerate(640, 480, 16, c.minDepth, c.minStencil);

        // A marker value that no case offers. If the search fails it must still be there, which
        // proves that the output is written on success only.
        D3DFORMAT  out = (D3DFORMAT)12345;
        const bool found = m_probe.FindDepthStencilFormat(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, &out,
                                                          c.minDepth, c.minStencil);
        if (c.chosen == D3DFMT_UNKNOWN)
        {
            EXPECT_FALSE(found) << c.what;
            EXPECT_EQ(out, (D3DFORMAT)12345) << c.what << ": written without success";
            // Refusing the format removes the only mode, with it the only device and so the
            // adapter, which makes the count 0.
            EXPECT_EQ(m_probe.List()->dwNumAdapters, 0u) << c.what << ": the format stays refused";
        }
        else
        {
            EXPECT_TRUE(found) << c.what;
            EXPECT_EQ(out, c.chosen) << c.what;
            ASSERT_EQ(m_probe.List()->dwNumAdapters, 1u) << c.what;
            EXPECT_EQ(m_probe.List()->aAdapters[0].aDevices[0].aModes[0].DepthStencilFormat,
                      c.chosen)
                << c.what;
        }
    }
}

// A depth format has to pass two questions: whether the device supports it under the display
// format, and whether it may be combined with that format as render target.
TEST_F(EnumTest, DepthStencilNeedsTheMatchWithTheDisplayFormatToo)
{
    // D16 meets the 16/0 minimum and is tried before D24X8. With the support check alone it would
    // be chosen; its missing entry in depthMatches is what moves the choice on to D24X8.
    platctl::D3DDeviceTypeDesc hal =
        DeviceType(D3DDEVTYPE_HAL, kHwTnl, {D3DFMT_R5G6B5}, {D3DFMT_D16, D3DFMT_D24X8});
    hal.depthMatches = {{D3DFMT_UNKNOWN, D3DFMT_R5G6B5, D3DFMT_D24X8}}; // D16 passes one check only
    platctl::SetD3DAdapters({Adapter("A", {Mode(640, 480, D3DFMT_R5G6B5)}, {hal})});
    ASSERT_TRUE(m_probe.Enumerate(640, 480, 16, 16, 0));
    EXPECT_EQ(m_probe.List()->aAdapters[0].aDevices[0].aModes[0].DepthStencilFormat, D3DFMT_D24X8);
}

// What the confirmation callback was asked, for the HAL only, and what it accepts.
std::vector<std::pair<DWORD, D3DFORMAT>> g_asked;
// These two are globals because the callback has no parameter for a test's own data. A test that
// uses Confirm must clear g_asked and set g_accept before it enumerates, or values from the
// previous run leak in.
std::vector<DWORD>                       g_accept;

// Records the question and answers it from g_accept. Questions for the REF are answered by the
// same list but not recorded, so an adapter with both device types still yields a plain sequence
// for the HAL.
bool Confirm(D3DCAPS8* caps, DWORD behavior, D3DFORMAT format)
{
    if (caps && caps->DeviceType == D3DDEVTYPE_HAL)
        g_asked.push_back({behavior, format});
    for (DWORD a : g_accept)
    {
        // The whole flag value is compared, not single bits: a list holding 0x40 does not accept
        // 0x50, although 0x50 contains that bit.
        if (a == behavior)
            return true;
    }
    return false;
}

// The asked list pins both the order and the stop: it has to end at the candidate that was
// accepted, with nothing asked afterwards.
struct VertexCase
{
    const char*        what;
    DWORD              caps;
    std::vector<DWORD> accept; // behaviour flags the callback accepts
    std::vector<DWORD> asked;  // in order, for the one format
    DWORD              chosen; // 0: format refused
};

// The capabilities decide which candidates exist at all, then the callback picks among them. The
// first acceptance ends the questions for a format; if there is none, the format and its modes are
// dropped.
TEST_F(EnumTest,
       VertexProcessingIsTheFirstCandidateTheCallbackAcceptsInPureHardwareMixedSoftwareOrder)
{
    // 0x50 is the pure-device flag 0x10 together with hardware processing 0x40, 0x80 is mixed and
    // 0x20 software. The order in this list has no influence, since Confirm merely searches it.
    const std::vector<DWORD> all = {0x50, 0x40, 0x80, 0x20};
    // With kPure and an acceptance of 0x80, the callback refuses 0x50 and 0x40 and takes 0x80, so
    // 0x20 is never asked. Without hardware T&L the first three candidates are skipped, even if
    // the pure-device capability is set.
    const VertexCase         cases[] = {
                {"pure device offered first and taken", kPure, all, {0x50}, 0x50},
                {"pure refused: hardware", kPure, {0x40, 0x80, 0x20}, {0x50, 0x40}, 0x40},
                {"only mixed accepted", kPure, {0x80}, {0x50, 0x40, 0x80}, 0x80},
                {"only software accepted", kPure, {0x20}, {0x50, 0x40, 0x80, 0x20}, 0x20},
                {"hardware T&L without pure device", kHwTnl, all, {0x40}, 0x40},
                {"without hardware T&L the callback sees only 0x20", 0, all, {0x20}, 0x20},
                {"pure support without hardware T&L counts for nothing",
                 D3DDEVCAPS_PUREDEVICE,
                 all,
                 {0x20},
                 0x20},
                {"everything refused", kPure, {}, {0x50, 0x40, 0x80, 0x20}, 0},
    };
    for (const VertexCase& c : cases)
    {
        platctl::SetD3DAdapters(
            {Adapter("A", {Mode(640, 480, D3DFMT_R5G6B5)},
                     {DeviceType(D3DDEVTYPE_HAL, c.caps, {D3DFMT_R5G6B5}, {D3DFMT_D16})})});
        m_probe.Forget();
        // Confirm appends, so questions from the previous case would otherwise stand in front of
        // this one's.
        g_asked.clear();
        g_accept = c.accept;
        const bool         ok = m_probe.Enumerate(640, 480, 16, 16, 0, Confirm);
        std::vector<DWORD> asked;
        for (const auto& a : g_asked)
        {
            asked.push_back(a.first);
            EXPECT_EQ(a.second, D3DFMT_R5G6B5) << c.what;
        }
        EXPECT_EQ(asked, c.asked) << c.what;
        // With a single format on a single device, a refused format means that enumeration as a
        // whole fails. There is no mode record to look at, hence the continue.
        if (c.chosen == 0)
        {
            EXPECT_FALSE(ok) << c.what;
            continue;
        }
        ASSERT_TRUE(ok) << c.what;
        EXPECT_EQ(m_probe.List()->aAdapters[0].aDevices[0].aModes[0].dwBehavior, c.chosen)
            << c.what;
    }
}

// Confirm filters by the device type in the capabilities it is given. Were the REF's questions to
// arrive with the HAL's capabilities, more than two entries would be recorded; without
// capabilities there would be none.
TEST_F(EnumTest, TheCallbackSeesTheCapabilitiesOfTheDeviceTypeBeingTriedOncePerFormat)
{
    platctl::SetD3DAdapters(
        {SimpleAdapter("A",
                       {Mode(640, 480, D3DFMT_R5G6B5), Mode(800, 600, D3DFMT_R5G6B5),
                        Mode(640, 480, D3DFMT_X8R8G8B8)},
                       kPure)});
    g_asked.clear();
    g_accept = {0x50, 0x40, 0x80, 0x20};
    // Three modes share two formats, and 0x50 is accepted at once, which leaves one question for
    // each format.
    ASSERT_TRUE(m_probe.Enumerate(640, 480, 16, 16, 0, Confirm));
    // One question per distinct format (not per mode), formats in the order first seen.
    ASSERT_EQ(g_asked.size(), 2u);
    EXPECT_EQ(g_asked[0], std::make_pair(0x50u, D3DFMT_R5G6B5));
    EXPECT_EQ(g_asked[1], std::make_pair(0x50u, D3DFMT_X8R8G8B8));
}

// A set of device types, an optional callback and the log line that has to explain why the REF is
// used.
struct FallbackCase
{
    const char*                             what;
    std::vector<platctl::D3DDeviceTypeDesc> devices;
    qConfirmDeviceFn                        confirm;
    const char*                             line; // the fallback's own log line
};

// Decides by device type alone, so the REF gets through with its first candidate while the HAL
// loses all of its formats.
bool RefuseHal(D3DCAPS8* caps, DWORD, D3DFORMAT)
{
    return caps->DeviceType != D3DDEVTYPE_HAL;
}

TEST_F(EnumTest, WithoutUsableHalModesTheRefIsChosenAndTheLogSaysWhy)
{
    const std::vector<D3DFORMAT> f = {D3DFMT_R5G6B5};
    const std::vector<D3DFORMAT> z = {D3DFMT_D16};
    // Two reasons are told apart. In the first two cases no HAL supports the display format, which
    // gives "Kein HAL". In the last two the HAL does support it but loses its modes afterwards, to
    // the callback or for want of a depth format, which gives "Unkompatibel".
    const FallbackCase           cases[] = {
                  {"no HAL on the machine",
                   {DeviceType(D3DDEVTYPE_REF, 0, f, z)},
                   nullptr,
                   "D3DManager::EnumDevices -> Kein HAL\n"},
                  {"HAL refuses the display format",
                   {DeviceType(D3DDEVTYPE_HAL, kHwTnl, {D3DFMT_X8R8G8B8}, z),
                    DeviceType(D3DDEVTYPE_REF, 0, f, z)},
                   nullptr,
                   "D3DManager::EnumDevices -> Kein HAL\n"},
                  {"the game refuses every HAL mode",
                   {DeviceType(D3DDEVTYPE_HAL, kHwTnl, f, z), DeviceType(D3DDEVTYPE_REF, 0, f, z)},
                   RefuseHal,
                   "D3DManager::EnumDevices -> Unkompatibel\n"},
                  {"the HAL has no depth buffer",
                   {DeviceType(D3DDEVTYPE_HAL, kHwTnl, f, {}), DeviceType(D3DDEVTYPE_REF, 0, f, z)},
                   nullptr,
                   "D3DManager::EnumDevices -> Unkompatibel\n"},
    };
    for (const FallbackCase& c : cases)
    {
        platctl::SetD3DAdapters({Adapter("Solo", {Mode(640, 480, D3DFMT_R5G6B5)}, c.devices)});
        m_probe.Forget();
        ClearLog();
        ASSERT_TRUE(m_probe.Enumerate(640, 480, 16, 16, 0, c.confirm)) << c.what;
        const qAdapterInfo_tag& a = m_probe.List()->aAdapters[0];
        // A device type without modes leaves no empty record behind, so the REF moves up to index
        // 0 and the current device index is 0 as well.
        ASSERT_EQ(a.dwNumDevices, 1u) << c.what;
        EXPECT_EQ(a.aDevices[0].DeviceType, D3DDEVTYPE_REF) << c.what;
        EXPECT_EQ(a.dwCurrentDevice, 0u) << c.what;
        // The explaining line follows the adapter lines, since the reason is settled after the
        // adapters have been gone through, and it comes before the closing line.
        EXPECT_EQ(Log(),
                  Expected(std::string("   -> Device: REF\n   -> Adapter akzeptiert: Solo\n") +
                           c.line + "D3DManager:.EnumDevices -> OK\n"))
            << c.what;
    }
}

struct MachineFallbackCase
{
    const char*                             what;
    std::vector<platctl::D3DDeviceTypeDesc> second; // the devices of the middle adapter
    const char*                             line;   // the fallback line, "" for none
};

TEST_F(EnumTest, TheFallbackLinesSpeakOfEveryAdapterNotOnlyTheChosenOne)
{
    // The first and the last adapter have a REF alone, and the first is chosen; whether a HAL
    // passed or kept modes is a question about the whole machine, so the middle adapter
    // decides the line.
    const std::vector<D3DFORMAT> f = {D3DFMT_R5G6B5};
    const std::vector<D3DFORMAT> z = {D3DFMT_D16};
    // In the first case the chosen adapter still runs on a REF, yet no line is written, because
    // the middle adapter has a HAL with a mode. In the second its HAL supports the format but
    // finds no depth buffer. In the third there is none to find.
    const MachineFallbackCase    cases[] = {
           {"a usable HAL elsewhere: no line",
            {DeviceType(D3DDEVTYPE_HAL, kHwTnl, f, z), DeviceType(D3DDEVTYPE_REF, 0, f, z)},
            ""},
           {"a HAL elsewhere that passes but keeps no mode",
            {DeviceType(D3DDEVTYPE_HAL, kHwTnl, f, {}), DeviceType(D3DDEVTYPE_REF, 0, f, z)},
            "D3DManager::EnumDevices -> Unkompatibel\n"},
           {"no HAL anywhere",
            {DeviceType(D3DDEVTYPE_REF, 0, f, z)},
            "D3DManager::EnumDevices -> Kein HAL\n"},
    };
    for (const MachineFallbackCase& c : cases)
    {
        // The same description stands at both ends. Code that looked at the first or the last
        // adapter alone would report "Kein HAL" in each of the three cases.
        const platctl::D3DAdapterDesc refOnly = Adapter("RefOnly", {Mode(640, 480, D3DFMT_R5G6B5)},
                                                        {DeviceType(D3DDEVTYPE_REF, 0, f, z)});
        platctl::SetD3DAdapters(
            {refOnly, Adapter("Other", {Mode(640, 480, D3DFMT_R5G6B5)}, c.second), refOnly});
        m_probe.Forget();
        ClearLog();
        ASSERT_TRUE(m_probe.Enumerate(640, 480, 16, 16, 0)) << c.what;
        const qDeviceList_tag& list = *m_probe.List();
        ASSERT_EQ(list.dwNumAdapters, 3u) << c.what;
        // Adapter 0 remains the default even where the middle one offers a usable HAL; the choice
        // does not move to another adapter for the sake of a better device type.
        EXPECT_EQ(list.dwCurrentAdapter, 0u) << c.what;
        EXPECT_EQ(list.aAdapters[0].aDevices[0].DeviceType, D3DDEVTYPE_REF) << c.what;
        // The number of device lines for the middle adapter depends on the case: HAL and REF in
        // the first, REF alone in the other two. They are built from the records, which also
        // checks that log and table agree.
        std::string second;
        for (DWORD d = 0; d < list.aAdapters[1].dwNumDevices; ++d)
            second += std::string("   -> Device: ") + list.aAdapters[1].aDevices[d].szDesc + "\n";
        EXPECT_EQ(Log(),
                  Expected("   -> Device: REF\n   -> Adapter akzeptiert: RefOnly\n" + second +
                           "   -> Adapter akzeptiert: Other\n"
                           "   -> Device: REF\n   -> Adapter akzeptiert: RefOnly\n" +
                           c.line + "D3DManager:.EnumDevices -> OK\n"))
            << c.what;
    }
}

// Reaches the empty result in two ways: the callback turns everything down, or the size limit
// leaves no mode to ask about.
TEST_F(EnumTest, NothingAcceptedFailsWithItsLogLine)
{
    platctl::SetD3DAdapters({SimpleAdapter("A", {Mode(640, 480, D3DFMT_R5G6B5)})});
    ClearLog();
    EXPECT_FALSE(
        m_probe.Enumerate(640, 480, 16, 16, 0, [](D3DCAPS8*, DWORD, D3DFORMAT) { return false; }));
    // The list itself still exists after a failed run and simply holds no adapters.
    EXPECT_EQ(m_probe.List()->dwNumAdapters, 0u);
    // The failure line stands alone. Refused devices and adapters are not logged, and no line
    // about a missing HAL is added.
    EXPECT_EQ(Log(), Expected("D3DManager::EnumDevices -> Kein geeignetes Device FAILUR\n"));

    // Modes below 640 x 400 only: nothing to accept either.
    platctl::SetD3DAdapters({SimpleAdapter("A", {Mode(512, 384, D3DFMT_R5G6B5)})});
    m_probe.Forget();
    ClearLog();
    EXPECT_FALSE(m_probe.Enumerate(640, 480, 16, 16, 0));
    EXPECT_EQ(Log(), Expected("D3DManager::EnumDevices -> Kein geeignetes Device FAILUR\n"));
}

TEST_F(EnumTest, AFailingAdapterIdentifierEndsTheEnumerationWithAnErrorBox)
{
    platctl::SetD3DAdapters({SimpleAdapter("A", {Mode(640, 480, D3DFMT_R5G6B5)})});
    // Set after the adapters, so that enumeration finds an adapter and then fails at reading its
    // identifier.
    platctl::FailCall("IDirect3D8::GetAdapterIdentifier", D3DERR_INVALIDCALL);
    ClearLog();
    platctl::ClearMessageBoxes();
    EXPECT_FALSE(m_probe.Enumerate(640, 480, 16, 16, 0));
    // The probe keeps the code of the failing call, so a caller can tell this error from a run
    // that merely found nothing suitable.
    EXPECT_EQ(m_probe.Result(), D3DERR_INVALIDCALL);
    const std::string text = "D3DManager::EnumDeviceList -> GetAdapterIdentifier() failed\n";
    EXPECT_EQ(Log(), Expected(ErrorLog("D3DERR_INVALIDCALL", text)));
    // The message box belongs to the error logging and is expected only in builds that write logs.
    EXPECT_EQ(platctl::MessageBoxes().size(), kLogs ? 1u : 0u);
}

// The index in the list and the Direct3D adapter number drift apart as soon as an adapter is
// skipped. Devices 0 and 2 have no device types here, so records 0 and 1 must carry the numbers 1
// and 3.
TEST_F(EnumTest, AnAdapterWithoutUsableDevicesLeavesNoRecordAndTheNextKeepsItsAdapterNumber)
{
    platctl::SetD3DAdapters({Adapter("Broken", {Mode(640, 480, D3DFMT_R5G6B5)}, {}),
                             SimpleAdapter("Second", {Mode(640, 480, D3DFMT_R5G6B5)}),
                             Adapter("Tiny", {Mode(320, 200, D3DFMT_R5G6B5)}, {}),
                             SimpleAdapter("Fourth", {Mode(800, 600, D3DFMT_R5G6B5)})});
    ClearLog();
    ASSERT_TRUE(m_probe.Enumerate(640, 480, 16, 16, 0));
    const qDeviceList_tag& list = *m_probe.List();
    ASSERT_EQ(list.dwNumAdapters, 2u);
    EXPECT_STREQ(list.aAdapters[0].Identifier.Description, "Second");
    EXPECT_EQ(list.aAdapters[0].dwAdapterNumber, 1u);
    EXPECT_STREQ(list.aAdapters[1].Identifier.Description, "Fourth");
    EXPECT_EQ(list.aAdapters[1].dwAdapterNumber, 3u);
    EXPECT_EQ(Log(),
              Expected("   -> Device: HAL\n   -> Device: REF\n   -> Adapter akzeptiert: Second\n"
                       "   -> Device: HAL\n   -> Device: REF\n   -> Adapter akzeptiert: Fourth\n"
                       "D3DManager:.EnumDevices -> OK\n"));
}

// Three tables are overfilled one after the other. In each the surplus is dropped, enumeration
// still succeeds, and what was reported first is what stays.
TEST_F(EnumTest, TablesNeverOverflowAndKeepWhatCameFirst)
{
    // 25 usable adapters: the block holds 20, the first 20.
    std::vector<platctl::D3DAdapterDesc> many;
    for (int i = 0; i < 25; ++i)
        many.push_back(
            SimpleAdapter("Adapter " + std::to_string(i), {Mode(640, 480, D3DFMT_R5G6B5)}));
    platctl::SetD3DAdapters(many);
    ASSERT_TRUE(m_probe.Enumerate(640, 480, 16, 16, 0));
    ASSERT_EQ(m_probe.List()->dwNumAdapters, (DWORD)qMAX_ADAPTERS);
    EXPECT_STREQ(m_probe.List()->aAdapters[19].Identifier.Description, "Adapter 19");
    EXPECT_EQ(m_probe.List()->aAdapters[19].dwAdapterNumber, 19u);

    // 130 distinct sizes in one format: 100 are kept, those reported first.
    std::vector<D3DDISPLAYMODE> modes;
    // Widths fall from 1000 to 871, so report order and sort order are opposed. The first hundred
    // are 1000 down to 901, and sorting then puts 901 in front. Had the table been sorted before
    // the cut, 871 would stand there.
    for (UINT i = 0; i < 130; ++i)
        modes.push_back(Mode(1000 - i, 600, D3DFMT_R5G6B5));
    platctl::SetD3DAdapters({SimpleAdapter("Wide", modes)});
    m_probe.Forget();
    ASSERT_TRUE(m_probe.Enumerate(640, 480, 16, 16, 0));
    const qDeviceInfo_tag& d = m_probe.List()->aAdapters[0].aDevices[0];
    ASSERT_EQ(d.dwNumModes, (DWORD)qMAX_DISPLAY_MODES);
    EXPECT_EQ(d.aModes[0].dwWidth, 901u); // sorted ascending, the 100 widest survive
    EXPECT_EQ(d.aModes[99].dwWidth, 1000u);

    // 25 display formats: 20 are kept, those seen first; their modes with them.
    std::vector<D3DDISPLAYMODE> formatModes;
    std::vector<D3DFORMAT>      formats;
    // One mode for each of the formats 200 to 224, so the mode count equals the number of formats
    // kept.
    for (int i = 0; i < 25; ++i)
    {
        formats.push_back((D3DFORMAT)(200 + i));
        formatModes.push_back(Mode(640, 480, (D3DFORMAT)(200 + i)));
    }
    // The device supports all 25 formats; the format table's limit is therefore the one thing that
    // can remove any.
    platctl::SetD3DAdapters({Adapter("Formats", formatModes,
                                     {DeviceType(D3DDEVTYPE_HAL, kHwTnl, formats, {D3DFMT_D16})})});
    m_probe.Forget();
    ASSERT_TRUE(m_probe.Enumerate(640, 480, 16, 16, 0));
    const qDeviceInfo_tag& fd = m_probe.List()->aAdapters[0].aDevices[0];
    ASSERT_EQ(fd.dwNumModes, (DWORD)qMAX_FORMATS);
    // Keeping the first twenty leaves 200 to 219. Had the last twenty been kept, the ends of the
    // table would be 224 and 205.
    EXPECT_EQ(fd.aModes[0].Format, (D3DFORMAT)219); // format descending
    EXPECT_EQ(fd.aModes[19].Format, (D3DFORMAT)200);
}

} // namespace
