// The Linux build's resource compiler (tools/rc): a script's DIALOG statements become the
// binary templates the Windows resource compiler writes, with its default styles, which the
// dialog manager then runs; scripts it cannot compile faithfully make it fail.
#include "qtestutil.h"

#include <platctl.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Runs the resource compiler on small scripts and checks what comes out. Compile writes the script
// and starts the tool as a child process, so it has to run before out.cpp or errors.txt can be
// read. FirstTable then turns the hex text of the generated source back into bytes, which are
// registered as a resource and run through DialogBoxParamA. The recorded run is compared with the
// styles and texts expected. The failure test looks at the exit status alone.
class RcTest : public qtest::TempDirTest
{
protected:
    // Runs the tool; the exit status.
    int Compile(const std::string& script)
    {
        qtest::WriteFile("in.rc", script);
        const std::string cmd = std::string("\"") + QUARN_RC + "\" in.rc out.cpp 2> errors.txt";
        // On Linux this is a wait status, not the bare exit code: a tool that exits with 1 yields
        // 256. Comparing with zero is all it is good for here.
        return std::system(cmd.c_str());
    }
    // The bytes of the first resource array in the generated source.
    static std::vector<unsigned char> FirstTable(const std::string& source)
    {
        std::vector<unsigned char> bytes;
        size_t                     at = source.find("] = {");
        // With no opening found, at is npos and this search fails too, so the one check below
        // covers both cases and an empty table is returned.
        size_t                     end = source.find("};", at);
        if (at == std::string::npos || end == std::string::npos)
            return bytes;
        // Elements must be spelled in hex. For "0x30, 0x00" strtoul reads 0x30 and stops at the
        // comma, and the search goes on behind the prefix, so no value is read twice.
        for (size_t p = source.find("0x", at); p != std::string::npos && p < end;
             p = source.find("0x", p + 2))
            bytes.push_back((unsigned char)std::strtoul(source.c_str() + p, nullptr, 16));
        return bytes;
    }
};

INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    // This is the sole path to EndDialog, so a result of 5 proves that an IDOK command arrived.
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK)
        EndDialog(dialog, 5);
    return message == WM_COMMAND;
}

TEST_F(RcTest, DialogStatementsBecomeTemplatesWithTheResourceCompilersDefaults)
{
    ASSERT_EQ(
        Compile("#include <windows.h>\n"
                "#ifdef _DEBUG\n#define SOMETHING 1\n#endif\n"
                "LANGUAGE LANG_GERMAN, SUBLANG_GERMAN\n"
                "/* a comment */ TESTDLG DIALOG DISCARDABLE 0, 0, 200, 100\n"
                "STYLE DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION\n"
                "CAPTION \"W\xe4hle\"\n"
                "FONT 8, \"MS Sans Serif\"\n"
                "BEGIN\n"
                "    GROUPBOX \"Rahmen\", 1000, 7, 7, 186, 60\n"
                "    LISTBOX 1001, 13, 19, 170, 40, LBS_SORT | NOT WS_BORDER\n"
                "    DEFPUSHBUTTON \"Ok\", IDOK, 20, 75, 50, 14\n"
                "    PUSHBUTTON \"Ab\"\"bruch\", IDCANCEL, 80, 75, 50, 14, NOT WS_TABSTOP\n"
                "    LTEXT \"Text\", -1, 140, 75, 40, 8\n"
                "    CONTROL \"Eigen\", 1002, \"Button\", BS_AUTOCHECKBOX | WS_TABSTOP, 7, 90, "
                "60, 8, WS_EX_STATICEDGE\n"
                "END\n"
                "VS_VERSION_INFO VERSIONINFO\n FILEVERSION 1,0,0,1\nBEGIN\n BLOCK \"x\"\n BEGIN\n"
                " END\nEND\n"),
        0)
        << qtest::ReadFile("errors.txt");
    const std::string source = qtest::ReadFile("out.cpp");
    // The LANGUAGE statement packs the sublanguage above bit 10: 1 << 10 | 0x07 is 0x0407.
    EXPECT_NE(source.find("{RT_DIALOG, \"TESTDLG\", 0x0407,"), std::string::npos) << source;
    EXPECT_NE(source.find("QUARNENG_RESOURCES"), std::string::npos);

    HMODULE module = GetModuleHandleA(nullptr);
    platctl::RegisterResource(module, RT_DIALOG, "TESTDLG", FirstTable(source));
    ASSERT_EQ(DialogBoxParamA((HINSTANCE)module, "TESTDLG", nullptr, Proc, 0), 5);
    const platctl::DialogRunRecord run = platctl::DialogRuns().at(0);
    // DS_SETFONT is not in the STYLE line; the FONT statement brings it.
    EXPECT_EQ(run.style, (DWORD)(DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT));
    EXPECT_EQ(run.caption, "W\xe4hle");
    struct Expect
    {
        int         id;
        const char* cls;
        DWORD       style;
        const char* text;
    };
    // NOT takes away a default: the list box loses WS_BORDER and the second button WS_TABSTOP.
    // LTEXT brings WS_GROUP unasked, and its id -1 comes back as the 16-bit 0xFFFF.
    const Expect controls[] = {
        {1000, "Button", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, "Rahmen"},
        {1001, "ListBox", WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_SORT, ""},
        {IDOK, "Button", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, "Ok"},
        {IDCANCEL, "Button", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, "Ab\"bruch"},
        {0xFFFF, "Static", WS_CHILD | WS_VISIBLE | WS_GROUP, "Text"},
        {1002, "Button", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, "Eigen"},
    };
    ASSERT_EQ(run.controls.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(run.controls[i].id, controls[i].id) << i;
        EXPECT_EQ(run.controls[i].className, controls[i].cls) << i;
        EXPECT_EQ(run.controls[i].style, controls[i].style) << i;
        EXPECT_EQ(run.controls[i].text, controls[i].text) << i;
    }
}

TEST_F(RcTest, WhatItCannotCompileFaithfullyFailsTheBuild)
{
    // Each script is expected to fail for the reason beside it, so a new case should carry a
    // single mistake.
    const char* scripts[] = {
        "D DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP | WS_UNKNOWN\nBEGIN\nEND\n",       // unknown symbol
        "D DIALOGEX 0, 0, 10, 10\nBEGIN\nEND\n",                                  // extended form
        "D DIALOG 0, 0, 10, 10\nBEGIN\n COMBOBOX 1, 0, 0, 5, 5\nEND\n",           // unknown control
        "D DIALOG 0, 0, 10, 10\nBEGIN\n PUSHBUTTON \"open, 1, 0, 0, 5, 5\nEND\n", // string
        "D DIALOG 0, 0, 10, 10\nBEGIN\n PUSHBUTTON \"a\", 1, 0, 0, 5\nEND\n",     // short rectangle
        "D DIALOG 0, 0, 10, 10\nBEGIN\n",                                         // no END
    };
    for (const char* s : scripts)
        EXPECT_NE(Compile(s), 0) << s;
}

} // namespace
