// The particle property file: the exact bytes written for a known system, the round trip into a
// fresh system, what the reader accepts, every malformed file answering false and changing
// nothing, and failed saves that keep the file that was there.
#include "qrestest.h"
#include "qtestutil.h"

#include "d3d/qd3dparticlesystem.h"
#include "test_d3dparticlesystem_common.h"

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using PropsTest = restest::EngineDeviceTest;

using particletest::Colour;

// A system whose stored settings all differ, with a known file.
void Known(qD3DParticleSystem& s)
{
    // Every number here must print with six decimals exactly as in kKnownFile, because tests
    // compare the whole text. Changing a setting means changing its line there too.
    s.Set_System_Vel(qVector3(0, 1, 0));
    s.Set_Emitter_EmitPerSec(12.5f);
    s.Set_Par_PosVar(qVector3(1, 2, 3));
    s.Set_Par_Vel(qVector3(0, -1.5f, 0));
    s.Set_Par_VelVar(qVector3(0.25f, 0, 0));
    s.Set_Par_Force(qVector3(0, -9.81f, 0));
    s.Set_Par_ForceVar(qVector3(0, 0, 0.5f));
    s.Set_Par_SizeStart(1.0f);
    s.Set_Par_SizeEnd(0.5f);
    s.Set_Par_SizeVar(0.125f);
    // Colour takes alpha last, but the file puts it first: this start colour is written as
    // 0.750000,1.000000,0.500000,0.250000.
    s.Set_Par_ColorStart(Colour(1.0f, 0.5f, 0.25f, 0.75f));
    s.Set_Par_ColorEnd(Colour(0, 0, 0, 0));
    s.Set_Par_ColorVar(Colour(0.1f, 0.1f, 0.1f, 0));
    s.Set_Par_Lifetime(2.0f);
    s.Set_Par_LifetimeVar(0.5f);
}

// One setting per line, in the order Known sets them, except that the three sizes share line eight
// and the lifetime shares the last line with its variation.
const char* const kKnownFile = "0.000000,1.000000,0.000000\r\n"
                               "12.500000\r\n"
                               "1.000000,2.000000,3.000000\r\n"
                               "0.000000,-1.500000,0.000000\r\n"
                               "0.250000,0.000000,0.000000\r\n"
                               "0.000000,-9.810000,0.000000\r\n"
                               "0.000000,0.000000,0.500000\r\n"
                               "1.000000,0.500000,0.125000\r\n"
                               "0.750000,1.000000,0.500000,0.250000\r\n"
                               "0.000000,0.000000,0.000000,0.000000\r\n"
                               "0.000000,0.100000,0.100000,0.100000\r\n"
                               "2.000000,0.500000\r\n";

// The name is taken by value so that &name[0] yields a writable, null-terminated buffer. A null
// name cannot pass through here, so the tests for it call the method directly.
bool Save(qD3DParticleSystem& s, std::string name)
{
    return s.SavePropsToFile(&name[0]);
}
bool Load(qD3DParticleSystem& s, std::string name)
{
    return s.LoadPropsFromFile(&name[0]);
}

// Everything a system holds, as text: the stored settings through a save, and the rest.
std::string Snapshot(qD3DParticleSystem& s)
{
    // EXPECT rather than ASSERT, since gtest's fatal checks cannot be used in a function that
    // returns a value. Each call overwrites snapshot.txt in the current directory.
    EXPECT_TRUE(Save(s, "snapshot.txt"));
    std::string out = qtest::ReadFile("snapshot.txt");
    int         id = 0;
    char        name[64];
    qVector3    pos;
    bool        moving = false, supress = false, inactive = false;
    s.Get_System_ID(id);
    s.Get_System_Name(name);
    s.Get_System_Pos(pos);
    s.Get_System_Moving(moving);
    s.Get_Emitter_Supress(supress);
    s.Get_Emitter_Inactive(inactive);
    out += std::to_string(id) + name + std::to_string(pos.x) + std::to_string(moving) +
           std::to_string(supress) + std::to_string(inactive);
    return out;
}

// Names come in whatever order readdir gives, so a caller expecting more than one must sort them
// first.
std::vector<std::string> DirectoryEntries()
{
    std::vector<std::string> names;
    DIR*                     d = opendir(".");
    // If the directory cannot be opened, d is null, the loop body never runs and the result is
    // empty.
    while (dirent* e = d ? readdir(d) : nullptr)
    {
        const std::string n = e->d_name;
        if (n != "." && n != ".." && n != "debug.txt")
            names.push_back(n);
    }
    if (d)
        closedir(d);
    return names;
}

TEST_F(PropsTest, SaveWritesTheTwelveLinesWithCarriageReturns)
{
    qD3DParticleSystem s;
    Known(s);
    ASSERT_TRUE(Save(s, "fire.txt"));
    EXPECT_EQ(kKnownFile, qtest::ReadFile("fire.txt"));
    // This holds only if the test began in a directory with nothing in it but, at most, debug.txt.
    EXPECT_EQ(std::vector<std::string>{"fire.txt"}, DirectoryEntries()); // no temporary left
    restest::ExpectNoReports();
}

TEST_F(PropsTest, ARoundTripReproducesEveryStoredFieldAndNothingElse)
{
    qD3DParticleSystem a;
    Known(a);
    // An id different from the 4 given to b below, so that a load which carried the id across
    // would show.
    a.Set_System_ID(9);
    a.Set_Par_Force(qVector3(0, -9.8125f, 0)); // values that six decimals hold exactly
    ASSERT_TRUE(Save(a, "a.txt"));

    qD3DParticleSystem b;
    char               name[] = "smoke";
    // Each value here differs from what a holds or the file contains, so the checks below can tell
    // a loaded setting from a kept one: velocity must go from 5,5,5 to 0,1,0, while position must
    // stay 7,7,7.
    ASSERT_TRUE(b.Init(name, 4, qVector3(7, 7, 7), qVector3(5, 5, 5), true, 16));
    b.Set_Emitter_Supress(true);
    ASSERT_TRUE(Load(b, "a.txt"));

    qVector3 v;
    b.Get_System_Vel(v); // the file replaces the velocity given to Init
    EXPECT_EQ(1.0f, v.y);
    EXPECT_EQ(0.0f, v.x);
    b.Get_Par_Force(v);
    EXPECT_EQ(-9.8125f, v.y);
    D3DCOLORVALUE c;
    b.Get_Par_ColorStart(c);
    EXPECT_EQ(0.75f, c.a);
    EXPECT_EQ(1.0f, c.r);
    float f = 0;
    b.Get_Par_LifetimeVar(f);
    EXPECT_EQ(0.5f, f);
    // Saving again and comparing the text covers the stored settings that are not read back one by
    // one above.
    ASSERT_TRUE(Save(b, "b.txt"));
    EXPECT_EQ(qtest::ReadFile("a.txt"), qtest::ReadFile("b.txt"));

    // Not stored: id, name, position, moving flag, capacity, supress.
    int id = 0;
    b.Get_System_ID(id);
    EXPECT_EQ(4, id);
    char got[64];
    b.Get_System_Name(got);
    EXPECT_STREQ("smoke", got);
    b.Get_System_Pos(v);
    EXPECT_EQ(7.0f, v.x);
    bool flag = false;
    b.Get_System_Moving(flag);
    EXPECT_TRUE(flag);
    b.Get_Emitter_Supress(flag);
    EXPECT_TRUE(flag);
    unsigned long capacity = 0;
    b.Get_System_MaxParticles(capacity);
    EXPECT_EQ(16u, capacity);
}

TEST_F(PropsTest, TheReaderTakesWhatScanfTakes)
{
    struct Case
    {
        const char* name;
        std::string text;
    };
    std::string lf = kKnownFile;
    // No step is needed in the loop: each pass searches again from the start until no carriage
    // return is left.
    for (size_t p; (p = lf.find('\r')) != std::string::npos;)
        lf.erase(p, 1);
    std::string loose = lf;
    // Only the text before the first line feed is replaced, so the line end itself stays.
    loose.replace(0, loose.find('\n'), "  0, 1.0e0,\t0.0"); // blanks after commas, exponent
    std::string spelled = lf;
    // The 9 is the length of "12.500000"; the new spelling, +1.25E+1, is the same 12.5.
    spelled.replace(spelled.find("12.500000"), 9, "+1.25E+1");
    const Case cases[] = {
        {"CR LF line ends", kKnownFile},
        {"LF line ends", lf},
        {"blanks after commas and other spellings", loose},
        {"signs and exponents", spelled},
        {"no line end at the end", std::string(kKnownFile).substr(0, std::string(kKnownFile).size() - 2)},
        {"anything after the twelfth line", std::string(kKnownFile) + "junk\r\n"},
        {"all on one line", [] {
             // Each CR and LF becomes a blank, so two blanks separate the former lines and no
             // number runs into the next.
             std::string one = kKnownFile;
             for (char& ch : one)
                 ch = (ch == '\r' || ch == '\n') ? ' ' : ch;
             return one;
         }()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        qtest::WriteFile("in.txt", c.text);
        // A new system for each case, so values loaded by an earlier one cannot hide a load that
        // stored nothing.
        qD3DParticleSystem s;
        ASSERT_TRUE(Load(s, "in.txt"));
        ASSERT_TRUE(Save(s, "out.txt"));
        // However the input was spelled, the save must bring it back to the one fixed form.
        EXPECT_EQ(kKnownFile, qtest::ReadFile("out.txt"));
    }
}

TEST_F(PropsTest, MalformedFilesAnswerFalseAndChangeNothing)
{
    const std::string good = kKnownFile;
    // Replaces the first match only. The text searched for must occur in the known file, or
    // replace throws out_of_range.
    const auto        replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // After each pass end is one past a line feed, so lines(11) drops just the lifetime line. An n
    // above 12 would wrap end back to 0.
    const auto lines = [&](int n) {
        size_t end = 0;
        for (int i = 0; i < n; ++i)
            end = good.find('\n', end) + 1;
        return good.substr(0, end);
    };
    struct Case
    {
        const char* name;
        std::string text;
    };
    // The binary case gives its length, 4, because its first byte is zero and would otherwise end
    // the string at once.
    const Case cases[] = {
        {"empty", ""},
        {"eleven lines", lines(11)},
        {"one line", lines(1)},
        {"a blank before a comma", replaced("0.000000,1.000000", "0.000000 ,1.000000")},
        {"a semicolon", replaced("1.000000,2.000000", "1.000000;2.000000")},
        {"a word", replaced("12.500000", "fast")},
        {"a colour of three numbers",
         replaced("0.750000,1.000000,0.500000,0.250000", "0.750000,1.000000,0.500000")},
        {"a lifetime without its variation", replaced("2.000000,0.500000", "2.000000")},
        {"a missing number", replaced("1.000000,0.500000,0.125000", "1.000000,,0.125000")},
        {"binary", std::string("\x00\x01\x02\xff", 4)},
    };
    // These settings differ from the known file's. Several bad files start with good lines, so a
    // reader that stored values as it went would turn velocity 3,3,3 into 0,1,0 and alter the
    // snapshot.
    qD3DParticleSystem s;
    s.Set_System_Vel(qVector3(3, 3, 3));
    s.Set_Emitter_EmitPerSec(1.0f);
    s.Set_Par_SizeStart(42.0f);
    char name[] = "keep";
    s.Set_System_Name(name);
    const std::string before = Snapshot(s);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        qtest::WriteFile("bad.txt", c.text);
        EXPECT_FALSE(Load(s, "bad.txt"));
        EXPECT_EQ(before, Snapshot(s));
    }
    EXPECT_FALSE(Load(s, "missing.txt"));
    EXPECT_FALSE(s.LoadPropsFromFile(nullptr));
    EXPECT_EQ(before, Snapshot(s));
    restest::ExpectNoReports();
}

TEST_F(PropsTest, AFailedSaveKeepsTheOldFile)
{
    qD3DParticleSystem s;
    Known(s);
    qtest::WriteFile("fire.txt", "old contents\r\n");

    // Writes beyond 40 bytes fail (the file-size limit; the signal it raises is ignored).
    struct rlimit saved;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
    struct rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again afterwards. The known file's first
    // two lines take 28 + 11 = 39 bytes, so the limit falls just inside the third.
    small.rlim_cur = 40;
    // SIGXFSZ ends the process by default, so it must be ignored before the limit drops and
    // restored only after the limit is back.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    // The result is kept and checked after the limit is lifted, so that the test's own output is
    // not cut off by it.
    const bool saved_ok = Save(s, "fire.txt");
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved_ok);
    // All 14 old bytes must survive; writing straight into the target would have destroyed them.
    EXPECT_EQ("old contents\r\n", qtest::ReadFile("fire.txt"));

    // A target that cannot be replaced (a directory), or lies in no directory.
    ASSERT_EQ(0, mkdir("adir", 0755));
    EXPECT_FALSE(Save(s, "adir"));
    EXPECT_FALSE(Save(s, "nodir/fire.txt"));
    EXPECT_FALSE(s.SavePropsToFile(nullptr));
    std::vector<std::string> left = DirectoryEntries();
    std::sort(left.begin(), left.end());
    EXPECT_EQ((std::vector<std::string>{"adir", "fire.txt"}), left); // no temporaries left

    // A temporary name that is taken already is not overwritten.
    qtest::WriteFile("fire.txt.tmp0", "the game's own file");
    // The save must succeed although this name is occupied, and leave that file's contents as they
    // were.
    ASSERT_TRUE(Save(s, "fire.txt"));
    EXPECT_EQ(kKnownFile, qtest::ReadFile("fire.txt"));
    EXPECT_EQ("the game's own file", qtest::ReadFile("fire.txt.tmp0"));
}

} // namespace
