// The log and error manager: the bytes that reach the log file, which file they reach, the
// error boxes, and the debug-only reporting helpers built on top (silent in release).
#include "system/qenginemanager.h"
#include "system/qreport.h"

#include "qexporttest.h"
#include "qtestutil.h"

#include <platctl.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <unistd.h>

namespace
{
using qtest::FileExists;
using qtest::ReadFile;
using qtest::WriteFile;

class EngineManagerTest : public qtest::TempDirTest
{
};

const char kCaption[] = "Fehler in Quarn 4D!";
// This stands between the name of an error code and the error text. The box shows its line feeds
// as they are, while in the log each one becomes CR LF.
const char kSeparator[] = "\n --------------------- \n";

// A model of the line-end translation, used to build expected file contents. It puts a CR before
// every line feed without looking at the character in front, so "\r\n" turns into "\r\r\n" and a
// lone CR stays as it is.
std::string Translated(const std::string& s)
{
    std::string out;
    for (char c : s)
    {
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

std::string FileName(const qEngineManager& em)
{
    // GetFile receives no size, so the caller's array must have room for the longest name and its
    // terminator.
    char name[qEngineManager::MAX_FILE_NAME];
    em.GetFile(name);
    return name;
}

// ---- Bytes on disk ---------------------------------------------------------------------------

struct WriteCase
{
    // One case runs its operation on a fresh manager and gives the exact bytes the log must then
    // hold.
    const char*                              what;
    std::function<void(qEngineManager&)>     write;
    std::string                              bytes;
};

TEST_F(EngineManagerTest, WritesReachTheFileWithLineFeedsAsCrLfAndNothingElseChanged)
{
    const WriteCase cases[] = {
        {"two lines", [](qEngineManager& em) { em.Write("a\nb\n"); }, "a\r\nb\r\n"},
        {"empty text", [](qEngineManager& em) { em.Write(""); }, ""},
        {"CR LF in the text", [](qEngineManager& em) { em.Write("x\r\ny"); }, "x\r\r\ny"},
        {"lone CR", [](qEngineManager& em) { em.Write("a\rb"); }, "a\rb"},
        {"only line feeds", [](qEngineManager& em) { em.Write("\n\n"); }, "\r\n\r\n"},
        {"ANSI umlauts", [](qEngineManager& em) { em.Write("\xc4\xd6\xdc\xdf\xe4"); }, "\xc4\xd6\xdc\xdf\xe4"},
        {"writes append", [](qEngineManager& em) { em.Write("one"); em.Write("two\n"); }, "onetwo\r\n"},
        {"format number", [](qEngineManager& em) { em.WriteFormat("%d\n", 5); }, "5\r\n"},
        {"format CR LF argument", [](qEngineManager& em) { em.WriteFormat("%s|", "a\r\nb"); }, "a\r\r\nb|"},
        {"format conversions",
         [](qEngineManager& em) { em.WriteFormat("%.8x %5.2f %c %s\n", 0xbeefu, 2.5, 'q', "s"); },
         "0000beef  2.50 q s\r\n"},
        {"format through a char*",
         [](qEngineManager& em)
         {
             // A writable array selects the WriteFormat overload that takes a char*, while the
             // string literals in the other cases select the const one.
             char format[] = "[%s]\n";
             em.WriteFormat(format, "x");
         },
         "[x]\r\n"},
        {"format without arguments", [](qEngineManager& em) { em.WriteFormat("100%%\n"); }, "100%\r\n"},
    };
    for (const WriteCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        qEngineManager em; // empties debug.txt
        c.write(em);
        // The file is read while the manager still exists, so a write must have reached the disk
        // by the time it returns and not just at destruction.
        EXPECT_EQ(c.bytes, ReadFile("debug.txt"));
    }
}

TEST_F(EngineManagerTest, WriteOfAnEmptyTextCreatesTheFileAndAddsNothing)
{
    qEngineManager em;
    // The constructor has already created the file. It is removed so that its return can only come
    // from Write, which opens the file even when there is nothing to add.
    std::filesystem::remove("debug.txt");
    em.Write("");
    EXPECT_TRUE(FileExists("debug.txt"));
    EXPECT_EQ("", ReadFile("debug.txt"));
    em.Write(nullptr); // a null text is no text
    EXPECT_EQ("", ReadFile("debug.txt"));
}

TEST_F(EngineManagerTest, OverlongFormattedTextsAreCutAtTheBufferWithoutHalfLineEnds)
{
    // The limit of 32767 bytes applies to the text after translation, so a line feed costs two
    // bytes. When only one byte is left, the whole pair is dropped and no lone CR ends the file.
    // With one leading character, 1 + 2 * 16383 fills the limit exactly.
    struct Case
    {
        const char* what;
        std::string argument;
        std::string expected;
    };
    const Case cases[] = {
        {"plain text beyond the buffer", std::string(40000, 'x'), std::string(32767, 'x')},
        {"plain text that just fits", std::string(32767, 'y'), std::string(32767, 'y')},
        // 16383 pairs fill 32766 bytes; the next pair would need two more.
        {"line feeds beyond the buffer", std::string(20000, '\n'), Translated(std::string(16383, '\n'))},
        {"odd start, then line feeds", "x" + std::string(20000, '\n'),
         "x" + Translated(std::string(16383, '\n'))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        qEngineManager em;
        em.WriteFormat("%s", c.argument.c_str());
        const std::string bytes = ReadFile("debug.txt");
        EXPECT_LE(bytes.size(), 32767u);
        EXPECT_EQ(c.expected.size(), bytes.size());
        // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of more than
        // 32000 characters; the size check above already tells how far apart they are.
        EXPECT_TRUE(bytes == c.expected);
    }
}

// ---- The file and its name -------------------------------------------------------------------

TEST_F(EngineManagerTest, ConstructionEmptiesOrCreatesDebugTxtAndDestructionLeavesIt)
{
    WriteFile("debug.txt", "old content\r\n");
    {
        qEngineManager em;
        EXPECT_EQ("debug.txt", FileName(em));
        EXPECT_TRUE(FileExists("debug.txt"));
        EXPECT_EQ("", ReadFile("debug.txt"));
        em.Write("kept\n");
    }
    // Read after the manager is gone, this shows that destruction neither removes nor empties the
    // log.
    EXPECT_EQ("kept\r\n", ReadFile("debug.txt"));

    // The second half covers the other starting point, where no file exists and construction has
    // to create it.
    std::filesystem::remove("debug.txt");
    qEngineManager fresh;
    EXPECT_TRUE(FileExists("debug.txt"));
    EXPECT_EQ("", ReadFile("debug.txt"));
}

TEST_F(EngineManagerTest, SetFileRedirectsWritesAndEmptiesOnlyWhenAsked)
{
    for (bool emptyIt : {false, true})
    {
        SCOPED_TRACE(emptyIt ? "empty it" : "keep it");
        qEngineManager em;
        em.Write("before\n");
        // The file is filled before SetFile, so the test can tell whether the flag empties it or
        // leaves the old text for later writes to follow.
        WriteFile("other.log", "old|");

        em.SetFile("other.log", emptyIt);
        EXPECT_EQ("other.log", FileName(em));
        EXPECT_EQ(emptyIt ? "" : "old|", ReadFile("other.log")); // at once, before any write
        em.Write("after\n");
        em.WriteFormat("%d\n", 7);

        EXPECT_EQ(std::string(emptyIt ? "" : "old|") + "after\r\n7\r\n", ReadFile("other.log"));
        EXPECT_EQ("before\r\n", ReadFile("debug.txt")); // the old file keeps what it had
    }
}

TEST_F(EngineManagerTest, SetFileTakesNamesUpTo259CharactersAndRefusesLongerOnes)
{
    // A 259-character path that exists: a directory of 200 characters and a file in it.
    const std::string dir(200, 'd');
    ASSERT_TRUE(std::filesystem::create_directory(dir));
    // The length is 200 + 1 + 58 = 259, which with the terminating null makes 260. It is split
    // over a directory and a file because common file systems limit a single name to 255
    // characters.
    const std::string longest = dir + "/" + std::string(58, 'f');
    ASSERT_EQ(259u, longest.size());

    qEngineManager em;
    em.SetFile(longest.c_str(), true);
    EXPECT_EQ(longest, FileName(em));
    EXPECT_TRUE(FileExists(longest));
    em.Write("x");
    EXPECT_EQ("x", ReadFile(longest));

    // One more character: refused, the old name stays and no file is touched.
    const std::string tooLong = dir + "/" + std::string(59, 'g');
    // This path has 200 + 1 + 59 = 260 characters. It is refused as a whole, not shortened, and
    // although emptying was asked for, neither the new path nor the current log is touched.
    em.SetFile(tooLong.c_str(), true);
    EXPECT_EQ(longest, FileName(em));
    EXPECT_FALSE(FileExists(tooLong));
    EXPECT_EQ("x", ReadFile(longest));

    // A null name is refused in the same way, and the emptying flag has no effect on the current
    // log.
    em.SetFile(nullptr, true);
    EXPECT_EQ(longest, FileName(em));
    EXPECT_EQ("x", ReadFile(longest));
}

TEST_F(EngineManagerTest, AssignmentCopiesTheNameOnly)
{
    qEngineManager a;
    // The name is set before the file gets its content, so the "A" must survive everything up to
    // the write through b.
    a.SetFile("a.log", false);
    WriteFile("a.log", "A");
    qEngineManager b;
    b = a;
    EXPECT_EQ("a.log", FileName(b));
    EXPECT_EQ("A", ReadFile("a.log")); // assigning touches no file
    // Both managers now name the same file, and the write goes after the existing "A" instead of
    // replacing it.
    b.Write("b");
    EXPECT_EQ("Ab", ReadFile("a.log"));

    const qEngineManager& same = b;
    b = same; // self-assignment keeps the name
    EXPECT_EQ("a.log", FileName(b));
}

TEST_F(EngineManagerTest, TheGlobalManagerWritesRelativeToTheCurrentDirectoryOfTheMoment)
{
    EXPECT_EQ("debug.txt", FileName(EM));
    EM.Write("first\n");
    ASSERT_TRUE(std::filesystem::create_directory("sub"));
    // The name is kept as it was given and resolved anew at each write. The same manager therefore
    // starts a second debug.txt once the directory changes, and does not go on with the first.
    ASSERT_EQ(0, chdir("sub"));
    EM.WriteFormat("%s\n", "second");
    // The checks below use relative names, so the test has to return to the starting directory
    // first.
    ASSERT_EQ(0, chdir(".."));
    EXPECT_EQ("first\r\n", ReadFile("debug.txt"));
    EXPECT_EQ("second\r\n", ReadFile("sub/debug.txt"));
}

TEST_F(EngineManagerTest, AnUnopenableLogFileIsSkippedSilently)
{
    qEngineManager em;
    // A folder that does not exist.
    em.SetFile("no/such/folder/log.txt", true);
    em.Write("lost\n");
    em.WriteFormat("%d", 1);
    em.Error("still shown");
    EXPECT_FALSE(FileExists("no"));

    // A name taken by a directory cannot be opened for writing, not even by root.
    ASSERT_TRUE(std::filesystem::create_directory("taken"));
    em.SetFile("taken", true);
    em.Write("lost\n");
    em.Error("shown again", (long)0x8876086C);
    EXPECT_TRUE(std::filesystem::is_directory("taken"));

    const auto boxes = platctl::MessageBoxes();
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ("still shown", boxes[0].text);

    // The manager stays usable.
    em.SetFile("debug.txt", false);
    em.Write("ok");
    // The constructor emptied debug.txt and this SetFile kept its content. Finding nothing but
    // "ok" shows that none of the lost texts ended up in the default log instead.
    EXPECT_EQ("ok", ReadFile("debug.txt"));
}

// ---- Error boxes -------------------------------------------------------------------------------

TEST_F(EngineManagerTest, ErrorShowsAStopBoxAndLogsAnEmptyLineAndTheText)
{
    qEngineManager em;
    em.Error("qD3DBsp::Render -> SetVertexShader failed\n");
    const auto boxes = platctl::MessageBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(nullptr, boxes[0].owner);
    // The box receives the text unchanged with its plain line feed, while the log gets CR LF and
    // an empty line in front.
    EXPECT_EQ("qD3DBsp::Render -> SetVertexShader failed\n", boxes[0].text);
    EXPECT_EQ(kCaption, boxes[0].caption);
    EXPECT_EQ(0x10u, boxes[0].type); // MB_ICONHAND | MB_OK
    EXPECT_EQ("\r\nqD3DBsp::Render -> SetVertexShader failed\r\n", ReadFile("debug.txt"));
}

TEST_F(EngineManagerTest, ErrorWithACodeNamesTheCodeAboveTheSeparator)
{
    // Where long has 64 bits, a failed HRESULT arrives either sign-extended and negative or as a
    // positive number, and both must be recognised by their lower 32 bits. Codes without a name
    // are printed with eight hexadecimal digits, so 5 becomes 0x00000005.
    struct Case
    {
        long        code;
        const char* name;
    };
    const Case cases[] = {
        {(long)(HRESULT)0x8876086C, "D3DERR_INVALIDCALL"},      // as a negative HRESULT
        {(long)0x88760868L, "D3DERR_DEVICELOST"},               // as the unsigned value
        {(long)(HRESULT)0x8007000E, "E_OUTOFMEMORY"},
        {(long)(HRESULT)0x8007001E, "DIERR_INPUTLOST"},
        {0x12345678L, "Unrecognized error: 0x12345678"},
        {0x5L, "Unrecognized error: 0x00000005"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Shown boxes add up until they are cleared, and each case expects exactly one.
        platctl::ClearMessageBoxes();
        qEngineManager em;
        em.Error("TexMan::BindTexture -> SetTexture failed\n", c.code);
        const std::string composed =
            std::string(c.name) + kSeparator + "TexMan::BindTexture -> SetTexture failed\n";
        const auto boxes = platctl::MessageBoxes();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(composed, boxes[0].text);
        EXPECT_EQ(kCaption, boxes[0].caption);
        EXPECT_EQ(nullptr, boxes[0].owner);
        EXPECT_EQ(0x10u, boxes[0].type);
        EXPECT_EQ("\r\n" + Translated(composed), ReadFile("debug.txt"));
    }
}

TEST_F(EngineManagerTest, ALongErrorTextIsCutSoTheComposedTextHas299Characters)
{
    qEngineManager em;
    const std::string text(400, 'm');
    em.Error(text.c_str(), (long)(HRESULT)0x8876086C);
    const auto boxes = platctl::MessageBoxes();
    ASSERT_EQ(1u, boxes.size());
    // The name of the code and the separator are kept whole, and the message fills what is left up
    // to 299 characters. The cut comes before the line ends are translated, so the log entry is
    // longer than the box text.
    const std::string head = std::string("D3DERR_INVALIDCALL") + kSeparator;
    const std::string composed = head + std::string(299 - head.size(), 'm');
    EXPECT_EQ(299u, boxes[0].text.size());
    EXPECT_EQ(composed, boxes[0].text);
    EXPECT_EQ("\r\n" + Translated(composed), ReadFile("debug.txt"));
}

// ---- Debug-only reporting ----------------------------------------------------------------------

TEST_F(EngineManagerTest, ReportHelpersReachTheLogInDebugAndDoNothingInRelease)
{
    // The counter goes up only if the argument of qReportFormat is evaluated. No manager is built
    // in this test, because its constructor would create debug.txt and spoil the release check
    // that the file does not exist.
    int evaluated = 0;
    qReportLog("log line\n");
    qReportFormat("value %d\n", ++evaluated);
    qReportError("failed call\n", (HRESULT)0x88760869);
    qReportBox("box only\n");
    qReportDebugOutput("to the debugger\n");

    const std::string errorText = std::string("D3DERR_DEVICENOTRESET") + kSeparator + "failed call\n";
    if (qReportEnabled)
    {
        EXPECT_EQ(1, evaluated);
        // The entries appear in call order. Both error reports begin with an empty line, and the
        // text for the debugger must not appear here, as it goes to the debug output only.
        EXPECT_EQ("log line\r\nvalue 1\r\n\r\n" + Translated(errorText) + "\r\nbox only\r\n",
                  ReadFile("debug.txt"));
        const auto boxes = platctl::MessageBoxes();
        ASSERT_EQ(2u, boxes.size());
        EXPECT_EQ(errorText, boxes[0].text);
        EXPECT_EQ("box only\n", boxes[1].text);
        const auto debug = platctl::DebugOutput();
        ASSERT_EQ(1u, debug.size());
        EXPECT_EQ("to the debugger\n", debug[0]);
    }
    else
    {
        EXPECT_EQ(0, evaluated); // release does not even evaluate the format's arguments
        EXPECT_FALSE(FileExists("debug.txt"));
        EXPECT_TRUE(platctl::MessageBoxes().empty());
        EXPECT_TRUE(platctl::DebugOutput().empty());
    }
#ifdef _DEBUG
    // This ties the flag to the build macro. Without it, a debug build with reporting switched off
    // would take the release branch above and still pass.
    EXPECT_TRUE(qReportEnabled);
#else
    EXPECT_FALSE(qReportEnabled);
#endif
}

} // namespace

namespace
{

// ---- Interface of the library ------------------------------------------------------------

TEST(EngineManagerInterface, ExportsExactlyTheDocumentedMembersWithTheirSignatures)
{
    // Each cast compiles only if the member has exactly this type: the writes and errors are
    // const, WriteFormat and SetFile are not.
    typedef qEngineManager M;
    (void)static_cast<M& (M::*)(const M&)>(&M::operator=);
    (void)static_cast<void (M::*)(const char*, bool)>(&M::SetFile);
    (void)static_cast<void (M::*)(char*) const>(&M::GetFile);
    (void)static_cast<void (M::*)(const char*) const>(&M::Write);
    (void)static_cast<void (M::*)(char*, ...)>(&M::WriteFormat);
    (void)static_cast<void (M::*)(const char*) const>(&M::Error);
    (void)static_cast<void (M::*)(const char*, long) const>(&M::Error);
    // The type must be the class itself: a pointer or a reference to a manager would fail to
    // compile here.
    static_assert(std::is_same<decltype(EM), qEngineManager>::value, "EM is the manager itself");

    // The comparison works in both directions, so a member that is no longer exported fails the
    // test, and so does a newly exported one until it is added here.
    const std::set<std::string> expected = {
        "EM",
        "qEngineManager::ms_szTranslated", // the class's translation buffer
        "qEngineManager::qEngineManager()",
        "qEngineManager::~qEngineManager()",
        "qEngineManager::operator=(qEngineManager const&)",
        "qEngineManager::SetFile(char const*, bool)",
        "qEngineManager::GetFile(char*) const",
        "qEngineManager::Write(char const*) const",
        "qEngineManager::WriteFormat(char*, ...)",
        // Beside the char* form, so that a game can pass a string literal, which C++ no
        // longer turns into a char*.
        "qEngineManager::WriteFormat(char const*, ...)",
        "qEngineManager::TranslateString(char*)",
        "qEngineManager::Error(char const*) const",
        "qEngineManager::Error(char const*, long) const",
    };
    const std::set<std::string> all = exporttest::ExportedNames();
    std::set<std::string>       actual = exporttest::NamesMentioning(all, "qEngineManager::");
    // The filter looks for names that contain the class and its scope operator, which the global
    // object's name does not, so EM has to be added separately.
    if (all.count("EM"))
        actual.insert("EM");
    exporttest::ExpectSameNames(expected, actual);
}

} // namespace
