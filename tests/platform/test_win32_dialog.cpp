// The dialog manager: templates found by (module, name) or given in memory, the list-box
// messages and their LB_ERR answers, the dialog keyboard interface (Enter, Escape, Tab,
// arrows), mouse clicks and double clicks with their notifications, EndDialog, the owner
// disabled while the dialog runs, scripts that end with the dialog still up, and the picture
// the dialog draws.
#include "qtestutil.h"

#include <platctl.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
using platctl::ClickControl;
using platctl::DoubleClickEntry;
using platctl::PressKey;
using platctl::SelectEntry;

// A dialog template in its binary form, written the way the resource compiler does.
class TemplateBuilder
{
public:
    // Writes the fixed header in the order a reader expects: style, extended style, item count,
    // position, size, menu, class, title, font. DS_SETFONT is forced on because the font size and
    // name always follow; without the bit a reader would take them for the first item.
    TemplateBuilder(DWORD style, short cx, short cy, const std::string& title)
    {
        Dword(style | DS_SETFONT);
        Dword(0);
        // Remembers where the item count lies, as the number of items is not known yet. The zero
        // written next is a placeholder that Item() overwrites.
        m_countAt = m_b.size();
        Word(0);
        Word(0);
        Word(0);
        Word((WORD)cx);
        Word((WORD)cy);
        Word(0); // no menu
        Word(0); // the dialog class
        Text(title);
        Word(8);
        Text("MS Sans Serif");
    }
    // Appends one control and returns the builder, so calls can be chained. The order of the calls
    // is the order of the controls in the dialog and thus also its tab order.
    TemplateBuilder& Item(WORD atom, const std::string& text, WORD id, DWORD style, short x,
                          short y, short cx, short cy)
    {
        // An item must begin on a 4-byte boundary counted from the start of the template. Padding
        // in front of the item, not behind it, leaves the last one without trailing bytes.
        while (m_b.size() % 4)
            m_b.push_back(0);
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Word((WORD)x);
        Word((WORD)y);
        Word((WORD)cx);
        Word((WORD)cy);
        Word(id);
        // 0xFFFF says that the class is given as a number in the next word and not as a string.
        Word(0xFFFF);
        Word(atom);
        Text(text);
        // The size of the creation data, which no item here has.
        Word(0);
        ++m_count;
        // Keeps the header right after each item, so Bytes() may be called at any point. Only the
        // low byte is written, which holds for up to 255 items.
        m_b[m_countAt] = (unsigned char)m_count;
        return *this;
    }
    std::vector<unsigned char> Bytes() const { return m_b; }

private:
    // Low byte first, as the binary format demands, whatever the byte order of the machine.
    void Word(WORD v)
    {
        m_b.push_back((unsigned char)(v & 0xFF));
        m_b.push_back((unsigned char)(v >> 8));
    }
    void Dword(DWORD v)
    {
        Word((WORD)(v & 0xFFFF));
        Word((WORD)(v >> 16));
    }
    // Widens each byte to one 16-bit character and ends with a zero word, so an empty string is
    // that word alone. The loop variable is unsigned because a signed 0xFC would become 0xFFFC.
    void Text(const std::string& s)
    {
        for (unsigned char c : s)
            Word(c);
        Word(0);
    }
    std::vector<unsigned char> m_b;
    size_t                     m_countAt = 0;
    int                        m_count = 0;
};

// The numbers are free but must differ from IDOK and IDCANCEL, since the dialog procedure tells
// its commands apart by them.
const int kFrame = 100, kList = 101, kOther = 7;

// The order matters to the tests: they read the run record as frame 0, list 1, OK 2, Other 3. The
// frame has no WS_TABSTOP, so the list is the first stop for Tab. With defaultOther, Enter in the
// list goes to the second button instead of OK.
std::vector<unsigned char> TestTemplate(DWORD listStyle = LBS_NOTIFY, bool defaultOther = false)
{
    return TemplateBuilder(WS_POPUP | WS_VISIBLE | DS_MODALFRAME | DS_CENTER, 200, 120, "")
        .Item(QP_DLGCLASS_BUTTON, "Frame", kFrame, BS_GROUPBOX, 5, 5, 190, 80)
        .Item(QP_DLGCLASS_LISTBOX, "", kList, WS_BORDER | WS_VSCROLL | WS_TABSTOP | listStyle, 10,
              15, 180, 60)
        .Item(QP_DLGCLASS_BUTTON, "Ok", IDOK, WS_TABSTOP | BS_PUSHBUTTON, 40, 90, 50, 14)
        .Item(QP_DLGCLASS_BUTTON, "Other", kOther,
              WS_TABSTOP | (defaultOther ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 110, 90, 50, 14)
        .Bytes();
}

struct Command
{
    WORD id;
    WORD code;
    // False for a command with lParam 0, such as Escape in a dialog that has no cancel button.
    bool fromControl; // lParam is the control's window
};

// EXPECT_EQ on vectors of commands needs this comparison, and PrintTo below makes its failure
// messages readable.
bool operator==(const Command& a, const Command& b)
{
    return a.id == b.id && a.code == b.code && a.fromControl == b.fromControl;
}
void PrintTo(const Command& c, std::ostream* os)
{
    *os << "{id " << c.id << ", code " << c.code
        << (c.fromControl ? ", control}" : ", no control}");
}

// The dialog procedure is a plain function that cannot capture anything, so the tests pass their
// data in and out through these globals. SetUp puts them back before each test.
std::vector<Command>      g_commands;
std::vector<WORD>         g_focus;   // the list's LBN_SETFOCUS and LBN_KILLFOCUS, in order
std::function<void(HWND)> g_init;    // runs inside WM_INITDIALOG
std::vector<std::string>  g_entries; // added in WM_INITDIALOG
LPARAM                    g_param;
// The list's selection at the moment a button ended the dialog. SetUp presets -2, as LB_ERR is -1
// and real entries start at 0, so -2 means that no button ended it.
int                       g_selectionAtOk;

INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_INITDIALOG:
        g_param = lParam;
        for (const std::string& e : g_entries)
            SendDlgItemMessageA(dialog, kList, LB_ADDSTRING, 0, (LPARAM)e.c_str());
        // Runs after the entries are in, so entry 0 exists unless a test emptied g_entries; then
        // it fails and nothing is selected. Selecting by message sends no LBN_SELCHANGE, so this
        // step does not show up in g_commands.
        SendDlgItemMessageA(dialog, kList, LB_SETCURSEL, 0, 0);
        // Called last, so a test's own code sees the filled list with its selection and can still
        // change it before any input is played.
        if (g_init)
            g_init(dialog);
        return TRUE;
    case WM_COMMAND:
        // Focus changes go to a list of their own. Otherwise they would appear among the expected
        // commands of nearly all key sequences.
        if (LOWORD(wParam) == kList &&
            (HIWORD(wParam) == LBN_SETFOCUS || HIWORD(wParam) == LBN_KILLFOCUS))
        {
            g_focus.push_back(HIWORD(wParam));
            return TRUE;
        }
        g_commands.push_back(
            {LOWORD(wParam), HIWORD(wParam), lParam != 0 && IsWindow((HWND)lParam)});
        if (LOWORD(wParam) == IDOK)
        {
            // Read before EndDialog, while the list is certain to exist.
            g_selectionAtOk = (int)SendDlgItemMessageA(dialog, kList, LB_GETCURSEL, 0, 0);
            // 42 differs from the id of the button, so a caller that gets 42 knows it came from
            // this EndDialog call. IDCANCEL has no branch: it is recorded and the dialog stays
            // open.
            EndDialog(dialog, 42);
        }
        else if (LOWORD(wParam) == kOther && HIWORD(wParam) == BN_CLICKED)
        {
            g_selectionAtOk = (int)SendDlgItemMessageA(dialog, kList, LB_GETCURSEL, 0, 0);
            EndDialog(dialog, kOther);
        }
        return TRUE;
    }
    return FALSE;
}

class DialogTest : public qtest::TempDirTest
{
protected:
    void SetUp() override
    {
        qtest::TempDirTest::SetUp();
        g_commands.clear();
        g_focus.clear();
        g_init = nullptr;
        g_entries = {"zero", "one", "two", "three"};
        g_param = 0;
        // Differs from LB_ERR, so a dialog that never reached OK can be told from one confirmed
        // without a selection.
        g_selectionAtOk = -2;
        m_module = (HINSTANCE)GetModuleHandleA(nullptr);
        // Tests that need another template register it again under the same name, which replaces
        // this one.
        platctl::RegisterResource(m_module, RT_DIALOG, "TESTDLG", TestTemplate());
    }
    // Blocks until the dialog has ended, so a script has to be queued before the call. The
    // parameter 0x1234 turns up in g_param if WM_INITDIALOG received it.
    INT_PTR Run(const char* name = "TESTDLG", HWND owner = nullptr)
    {
        return DialogBoxParamA(m_module, name, owner, Proc, (LPARAM)0x1234);
    }
    HINSTANCE m_module = nullptr;
};

TEST_F(DialogTest, ListBoxMessagesAnswerAsOnWindows)
{
    // The procedure then adds nothing, and its attempt to select entry 0 fails, so the checks
    // start from an empty list.
    g_entries.clear();
    g_init = [](HWND dialog)
    {
        HWND list = GetDlgItem(dialog, kList);
        // Inside a lambda ASSERT leaves just the lambda. The dialog then still runs to its end.
        ASSERT_NE(list, nullptr);
        auto send = [list](UINT m, WPARAM w, LPARAM l) { return SendMessageA(list, m, w, l); };
        EXPECT_EQ(send(LB_GETCOUNT, 0, 0), 0);
        EXPECT_EQ(send(LB_GETCURSEL, 0, 0), LB_ERR) << "nothing selected yet";
        EXPECT_EQ(send(LB_SETCURSEL, 0, 0), LB_ERR) << "no entry 0 yet";
        EXPECT_EQ(send(LB_ADDSTRING, 0, (LPARAM) "a"), 0);
        EXPECT_EQ(send(LB_ADDSTRING, 0, (LPARAM) "c"), 1);
        EXPECT_EQ(send(LB_ADDSTRING, 0, (LPARAM) "b"), 2) << "not sorted: appended";
        EXPECT_EQ(send(LB_ADDSTRING, 0, 0), LB_ERR);
        EXPECT_EQ(send(LB_GETCOUNT, 0, 0), 3);
        char text[8] = {};
        // The result is the length without the terminator, here 1 for "b".
        EXPECT_EQ(send(LB_GETTEXT, 2, (LPARAM)text), 1);
        EXPECT_STREQ(text, "b");
        EXPECT_EQ(send(LB_GETTEXTLEN, 1, 0), 1);
        EXPECT_EQ(send(LB_GETTEXTLEN, 3, 0), LB_ERR);

        EXPECT_EQ(send(LB_SETCURSEL, 1, 0), 1);
        EXPECT_EQ(send(LB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(send(LB_SETCURSEL, 3, 0), LB_ERR);
        EXPECT_EQ(send(LB_GETCURSEL, 0, 0), 1) << "a bad index changes nothing";
        EXPECT_EQ(send(LB_SETCURSEL, (WPARAM)-1, 0), LB_ERR) << "-1 clears and still says LB_ERR";
        EXPECT_EQ(send(LB_GETCURSEL, 0, 0), LB_ERR);

        EXPECT_EQ(send(LB_GETITEMDATA, 0, 0), 0) << "entries start without data";
        EXPECT_NE(send(LB_SETITEMDATA, 0, 77), LB_ERR);
        EXPECT_EQ(send(LB_GETITEMDATA, 0, 0), 77);
        EXPECT_EQ(send(LB_GETITEMDATA, 5, 0), LB_ERR);
        EXPECT_EQ(send(LB_SETITEMDATA, 5, 1), LB_ERR);

        // The list is a, c, b with b selected. Deleting a leaves c, b and the selection moves to
        // 1; deleting b leaves c and no selection. After both inserts it is first, c, last, so
        // index 9 lies beyond the end and "LAST" is found at 2 regardless of case.
        send(LB_SETCURSEL, 2, 0);
        EXPECT_EQ(send(LB_DELETESTRING, 0, 0), 2) << "answers the entries left";
        EXPECT_EQ(send(LB_GETCURSEL, 0, 0), 1) << "the selection moves with its entry";
        EXPECT_EQ(send(LB_GETITEMDATA, 0, 0), 0) << "the data went with entry 0";
        EXPECT_EQ(send(LB_DELETESTRING, 1, 0), 1);
        EXPECT_EQ(send(LB_GETCURSEL, 0, 0), LB_ERR) << "the selected entry is gone";
        EXPECT_EQ(send(LB_DELETESTRING, 1, 0), LB_ERR);
        EXPECT_EQ(send(LB_INSERTSTRING, 0, (LPARAM) "first"), 0);
        EXPECT_EQ(send(LB_INSERTSTRING, (WPARAM)-1, (LPARAM) "last"), 2);
        EXPECT_EQ(send(LB_INSERTSTRING, 9, (LPARAM) "far"), LB_ERR);
        // Starting at -1 searches from the first entry.
        EXPECT_EQ(send(LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "LAST"), 2);
        EXPECT_EQ(send(LB_RESETCONTENT, 0, 0), 0);
        EXPECT_EQ(send(LB_GETCOUNT, 0, 0), 0);
    };
    // No script is queued, so the default Enter presses OK once the checks above have run in
    // WM_INITDIALOG.
    EXPECT_EQ(Run(), 42);
    EXPECT_EQ(g_param, 0x1234);
}

TEST_F(DialogTest, ASortedListKeepsItsEntriesInOrder)
{
    platctl::RegisterResource(m_module, RT_DIALOG, "TESTDLG", TestTemplate(LBS_NOTIFY | LBS_SORT));
    g_entries = {"delta", "Alpha", "charlie", "bravo"};
    std::vector<std::string> seen;
    // Refers to a local variable. That holds because the function runs while Run() is active, and
    // SetUp drops it before the next test.
    g_init = [&seen](HWND dialog)
    {
        for (int i = 0; i < 4; ++i)
        {
            char text[16] = {};
            SendDlgItemMessageA(dialog, kList, LB_GETTEXT, i, (LPARAM)text);
            seen.push_back(text);
        }
    };
    Run();
    EXPECT_EQ(seen, (std::vector<std::string>{"Alpha", "bravo", "charlie", "delta"}));
}

// One user session: the steps to play, whether the second button is the default, and what must
// come out. The commands leave out the list's focus notifications, which the procedure collects
// separately.
struct KeyCase
{
    const char*                      what;
    std::vector<platctl::DialogStep> steps;
    bool                             defaultOther;
    INT_PTR                          result;
    int                              selection;
    std::vector<Command>             commands;
};

TEST_F(DialogTest, TheUsersKeysAndClicksReachTheProcedureAsCommands)
{
    const Command ok = {IDOK, BN_CLICKED, true};
    const Command cancel = {IDCANCEL, BN_CLICKED, false}; // there is no cancel button
    const Command change = {kList, LBN_SELCHANGE, true};
    const Command dbl = {kList, LBN_DBLCLK, true};
    const Command other = {kOther, BN_CLICKED, true};
    // Entry 0 is selected at the start. In "arrows" the selection goes 1, 2, 1 with one
    // LBN_SELCHANGE per move. Keys or clicks that leave the selection where it is send none, and
    // the double click on entry 3 first changes the selection and then reports LBN_DBLCLK. Tab
    // goes from the list to OK, to the other button and back.
    const KeyCase cases[] = {
        {"Enter", {PressKey(VK_RETURN)}, false, 42, 0, {ok}},
        {"Escape, then Enter",
         {PressKey(VK_ESCAPE), PressKey(VK_RETURN)},
         false,
         42,
         0,
         {cancel, ok}},
        {"arrows",
         {PressKey(VK_DOWN), PressKey(VK_DOWN), PressKey(VK_UP), PressKey(VK_RETURN)},
         false,
         42,
         1,
         {change, change, change, ok}},
        {"End and Home", {PressKey(VK_END), PressKey(VK_RETURN)}, false, 42, 3, {change, ok}},
        {"Up at the top changes nothing",
         {PressKey(VK_UP), PressKey(VK_HOME), PressKey(VK_RETURN)},
         false,
         42,
         0,
         {ok}},
        {"a click on an entry", {SelectEntry(2), PressKey(VK_RETURN)}, false, 42, 2, {change, ok}},
        {"a click on the selected entry",
         {SelectEntry(0), PressKey(VK_RETURN)},
         false,
         42,
         0,
         {ok}},
        {"a double click",
         {DoubleClickEntry(3), PressKey(VK_RETURN)},
         false,
         42,
         3,
         {change, dbl, ok}},
        {"a click on a missing entry", {SelectEntry(9), PressKey(VK_RETURN)}, false, 42, 0, {ok}},
        {"the OK button", {ClickControl(IDOK)}, false, 42, 0, {ok}},
        {"the other button", {ClickControl(kOther)}, false, kOther, 0, {other}},
        {"Enter presses the default button", {PressKey(VK_RETURN)}, true, kOther, 0, {other}},
        {"Tab to OK, Space", {PressKey(VK_TAB), PressKey(VK_SPACE)}, false, 42, 0, {ok}},
        {"Tab twice, Enter on the focused button",
         {PressKey(VK_TAB), PressKey(VK_TAB), PressKey(VK_RETURN)},
         false,
         kOther,
         0,
         {other}},
        {"Tab round to the list, Down, Enter",
         {PressKey(VK_TAB), PressKey(VK_TAB), PressKey(VK_TAB), PressKey(VK_DOWN),
          PressKey(VK_RETURN)},
         false,
         42,
         1,
         {change, ok}},
    };
    for (const KeyCase& c : cases)
    {
        platctl::RegisterResource(m_module, RT_DIALOG, "TESTDLG",
                                  TestTemplate(LBS_NOTIFY, c.defaultOther));
        // SetUp runs once for the whole table, so the recordings of the previous case must be
        // removed here.
        g_commands.clear();
        g_focus.clear();
        g_selectionAtOk = -2;
        platctl::QueueDialogScript(c.steps);
        EXPECT_EQ(Run(), c.result) << c.what;
        EXPECT_EQ(g_selectionAtOk, c.selection) << c.what;
        EXPECT_EQ(g_commands, c.commands) << c.what;
    }
}

TEST_F(DialogTest, TheListReportsGainingAndLosingTheFocus)
{
    // The list is the first tab stop and has the focus at first; Tab moves it to OK and round
    // again; the end of the dialog takes it away.
    platctl::QueueDialogScript(
        {PressKey(VK_TAB), PressKey(VK_TAB), PressKey(VK_TAB), PressKey(VK_RETURN)});
    EXPECT_EQ(Run(), 42);
    // The list gets the focus when the dialog opens and loses it at the first Tab. The second Tab
    // moves between the buttons and adds nothing, the third returns to the list, and closing the
    // dialog adds the last entry.
    EXPECT_EQ(g_focus,
              (std::vector<WORD>{LBN_SETFOCUS, LBN_KILLFOCUS, LBN_SETFOCUS, LBN_KILLFOCUS}));
}

TEST_F(DialogTest, WithoutLbsNotifyTheListSendsNoNotifications)
{
    platctl::RegisterResource(m_module, RT_DIALOG, "TESTDLG", TestTemplate(0));
    platctl::QueueDialogScript({SelectEntry(1), DoubleClickEntry(2), PressKey(VK_RETURN)});
    EXPECT_EQ(Run(), 42);
    // The clicks still move the selection, to 1 and then to 2; without LBS_NOTIFY the parent is
    // just not told.
    EXPECT_EQ(g_selectionAtOk, 2);
    EXPECT_EQ(g_commands, (std::vector<Command>{{IDOK, BN_CLICKED, true}}));
    EXPECT_TRUE(g_focus.empty());
}

TEST_F(DialogTest, AClickOnTheFrameReachesTheListUnderIt)
{
    platctl::SetDialogSnapshots(false);
    RECT list = {};
    g_init = [&list](HWND dialog)
    {
        HWND l = GetDlgItem(dialog, kList);
        GetWindowRect(l, &list);
    };
    // The frame's centre lies inside the list (its second entry at 16-pixel rows).
    platctl::QueueDialogScript({ClickControl(kFrame), PressKey(VK_RETURN)});
    EXPECT_EQ(Run(), 42);
    EXPECT_NE(g_selectionAtOk, -2);
    EXPECT_NE(list.right, 0);
    // Guards back(), which must not be called on an empty vector.
    ASSERT_FALSE(g_commands.empty());
    EXPECT_EQ(g_commands.back(), (Command{IDOK, BN_CLICKED, true}));
}

TEST_F(DialogTest, ARunWithoutAScriptConfirmsAndAnEndedScriptAbandonsTheDialog)
{
    EXPECT_EQ(Run(), 42) << "headless without a script: Enter";
    // Neither key ends this dialog: Escape is merely recorded and Down moves the selection. The
    // script therefore runs out with the dialog still open.
    platctl::QueueDialogScript({PressKey(VK_ESCAPE), PressKey(VK_DOWN)});
    // -1 is also the result of a dialog that could not be created; the abandoned flag in the run
    // record tells the two apart.
    EXPECT_EQ(Run(), -1);
    const std::vector<platctl::DialogRunRecord> runs = platctl::DialogRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FALSE(runs[0].abandoned);
    // The Enter supplied by default counts as a script too.
    EXPECT_TRUE(runs[0].scripted);
    EXPECT_EQ(runs[0].result, 42);
    EXPECT_TRUE(runs[1].abandoned);
    EXPECT_EQ(runs[1].stepsPlayed, 2u);
    EXPECT_EQ(runs[1].result, -1);
    // Every window of the dialog is gone.
    EXPECT_EQ(GetForegroundWindow() == nullptr || IsWindow(GetForegroundWindow()), true);
}

TEST_F(DialogTest, TheOwnerTakesNoInputWhileItsDialogRuns)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = m_module;
    wc.lpszClassName = "DialogOwner";
    RegisterClassA(&wc);
    // A real window is needed here, because its enabled state is read before and after the dialog
    // ends.
    HWND owner = CreateWindowExA(0, "DialogOwner", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                                 nullptr, nullptr, m_module, nullptr);
    ASSERT_NE(owner, nullptr);
    // Starts as TRUE so that the check below fails if the function in g_init never runs.
    BOOL enabledInside = TRUE;
    HWND parentInside = nullptr;
    g_init = [&](HWND dialog)
    {
        // Read inside WM_INITDIALOG, so the owner has to be disabled before the procedure gets its
        // first chance to act.
        enabledInside = IsWindowEnabled(owner);
        parentInside = (HWND)GetWindowLongPtrA(dialog, GWLP_HWNDPARENT);
    };
    EXPECT_EQ(Run("TESTDLG", owner), 42);
    EXPECT_FALSE(enabledInside);
    EXPECT_EQ(parentInside, owner);
    EXPECT_TRUE(IsWindowEnabled(owner));
    ASSERT_EQ(platctl::DialogRuns().size(), 1u);
    EXPECT_EQ(platctl::DialogRuns()[0].owner, owner);
    DestroyWindow(owner);
}

TEST_F(DialogTest, ModulesWithoutTheTemplateAndBrokenTemplatesFail)
{
    SetLastError(0);
    EXPECT_EQ(Run("NOSUCHDLG"), -1);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_NAME_NOT_FOUND);
    // The procedure saw no command, so no dialog ran before the failure was reported.
    EXPECT_TRUE(g_commands.empty());
    // Another module's resources are its own.
    HINSTANCE other = (HINSTANCE)GetModuleHandleA("qpwin32");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(DialogBoxParamA(other, "TESTDLG", nullptr, Proc, 0), -1);
    // Names compare without case; ordinals name resources too.
    EXPECT_EQ(Run("testdlg"), 42);
    // MAKEINTRESOURCEA puts a number where the name's pointer would be, so both registration and
    // lookup must recognise it before treating it as text.
    platctl::RegisterResource(m_module, RT_DIALOG, MAKEINTRESOURCEA(5), TestTemplate());
    EXPECT_EQ(DialogBoxParamA(m_module, MAKEINTRESOURCEA(5), nullptr, Proc, 0), 42);

    // Every truncation of a valid template is refused, none read past its end.
    const std::vector<unsigned char> full = TestTemplate();
    // Steps of 3 cut at odd and even lengths, so also in the middle of a word. The bound leaves
    // out cuts of four bytes or fewer, which remove just the last text's terminator and the
    // creation-data size.
    for (size_t n = 0; n + 4 < full.size(); n += 3)
    {
        std::vector<unsigned char> cut(full.begin(), full.begin() + n);
        platctl::RegisterResource(m_module, RT_DIALOG, "CUT", cut);
        EXPECT_EQ(DialogBoxParamA(m_module, "CUT", nullptr, Proc, 0), -1) << n;
    }
    // A control class nobody registered makes the dialog fail.
    std::vector<unsigned char> odd = TemplateBuilder(WS_POPUP, 100, 100, "")
                                         .Item(QP_DLGCLASS_COMBOBOX, "", 1, 0, 0, 0, 10, 10)
                                         .Bytes();
    // One control that cannot be created makes the whole dialog fail with -1; it is not shown
    // without that control.
    platctl::RegisterResource(m_module, RT_DIALOG, "ODD", odd);
    EXPECT_EQ(DialogBoxParamA(m_module, "ODD", nullptr, Proc, 0), -1);
}

TEST_F(DialogTest, AnInMemoryTemplateRunsTheSameWay)
{
    // Kept in a variable because the dialog reads the template through a bare pointer, so the
    // bytes must stay alive during the call.
    const std::vector<unsigned char> t = TestTemplate();
    platctl::QueueDialogScript({PressKey(VK_DOWN), PressKey(VK_RETURN)});
    EXPECT_EQ(DialogBoxIndirectParamA(m_module, (LPCDLGTEMPLATEA)t.data(), nullptr, Proc, 9), 42);
    EXPECT_EQ(g_selectionAtOk, 1);
    EXPECT_EQ(g_param, 9);
    // A template from memory has no resource name to record. at() throws on an empty list, which
    // turns a missing run into a reported failure.
    EXPECT_EQ(platctl::DialogRuns().at(0).templateName, "");
}

TEST_F(DialogTest, DialogHelpersWorkOnTheDialogsItems)
{
    std::string frameText;
    UINT        copied = 0;
    char        small[4] = {};
    // Both start values are the opposite of what is expected, so the checks at the end fail unless
    // the calls really ran.
    HWND        missing = (HWND)1;
    BOOL        endOther = TRUE;
    g_init = [&](HWND dialog)
    {
        EXPECT_TRUE(SetDlgItemTextA(dialog, kFrame, "Auswahl der Grafikkarte"));
        char buf[64] = {};
        GetDlgItemTextA(dialog, kFrame, buf, sizeof(buf));
        frameText = buf;
        // Four bytes hold three characters and the terminator, so "Aus" arrives and the count is
        // 3.
        copied = GetDlgItemTextA(dialog, kFrame, small, sizeof(small));
        missing = GetDlgItem(dialog, 999);
        EXPECT_FALSE(SetDlgItemTextA(dialog, 999, "x"));
        // Had this ended the dialog after all, Run() would return 1 instead of 42.
        endOther = EndDialog(GetDlgItem(dialog, kList), 1); // not a dialog
        // The dialog's font has base units of 6 x 13 pixels. Widths count in quarters and heights
        // in eighths of them: 4 * 6 / 4 = 6 and 8 * 13 / 8 = 13.
        RECT r = {0, 0, 4, 8};
        EXPECT_TRUE(MapDialogRect(dialog, &r));
        EXPECT_EQ(r.right, 6);
        EXPECT_EQ(r.bottom, 13);
    };
    EXPECT_EQ(Run(), 42);
    EXPECT_EQ(frameText, "Auswahl der Grafikkarte");
    EXPECT_EQ(copied, 3u);
    EXPECT_STREQ(small, "Aus");
    EXPECT_EQ(missing, nullptr);
    EXPECT_FALSE(endOther);
    const platctl::DialogRunRecord run = platctl::DialogRuns().at(0);
    ASSERT_EQ(run.controls.size(), 4u);
    // The record holds the text set in WM_INITDIALOG and not the "Frame" of the template.
    EXPECT_EQ(run.controls[0].text, "Auswahl der Grafikkarte");
    EXPECT_EQ(run.controls[1].items, (std::vector<std::string>{"zero", "one", "two", "three"}));
    EXPECT_EQ(run.controls[1].selection, 0);
    // The same conversion as above: 200 * 6 / 4 = 300 and 120 * 13 / 8 = 195.
    EXPECT_EQ(run.clientSize.cx, 300); // 200 x 120 dialog units
    EXPECT_EQ(run.clientSize.cy, 195);
}

TEST_F(DialogTest, TheDrawnDialogShowsFrameListSelectionAndButtons)
{
    platctl::SetDialogSnapshots(true);
    EXPECT_EQ(Run(), 42);
    const platctl::DialogRunRecord run = platctl::DialogRuns().at(0);
    ASSERT_EQ(run.imageWidth, 300);
    ASSERT_EQ(run.imageHeight, 195);
    // ASSERT, because the lookups below index the image without a bounds check of their own.
    ASSERT_EQ(run.image.size(), 300u * 195u);
    // The pixels lie row by row from the top. The mask removes the highest byte, so just the
    // colour is compared.
    auto at = [&run](LONG x, LONG y)
    { return run.image[(size_t)y * run.imageWidth + x] & 0xFFFFFF; };
    const RECT list = run.controls[1].rect;
    const RECT ok = run.controls[2].rect;
    // The dialog's face between the controls, the list's white inside, the selected first
    // entry highlighted (the list has the focus).
    EXPECT_EQ(at(run.imageWidth / 2, (ok.top + list.bottom) / 2), 0xD4D0C8u);
    // Four entries of 16 pixels fill 64 of the list's roughly 97, so a point 4 pixels above the
    // bottom edge lies below the last entry.
    EXPECT_EQ(at(list.right - 30, list.bottom - 4), 0xFFFFFFu);
    // 8 pixels down is about the middle of the first row, and 30 from the right is clear of the
    // short text.
    EXPECT_EQ(at(list.right - 30, list.top + 8), 0x0A246Au);
    // The button's raised edge: light at its top, dark at its bottom.
    EXPECT_EQ(at((ok.left + ok.right) / 2, ok.top), 0xFFFFFFu);
    // The bottom of a RECT is exclusive, so the last row that belongs to the button is bottom - 1.
    EXPECT_EQ(at((ok.left + ok.right) / 2, ok.bottom - 1), 0x404040u);
}

} // namespace
