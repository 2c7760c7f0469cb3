// The device-selection dialog: three runs of the library's own DEVICESELECTDLG template, found
// through the library's module handle; what each run lists, which entry the user's keys and
// clicks choose, that Escape and a double click choose nothing, and a module without the
// template.
#include "d3dmanager_testing.h"

#include <gtest/gtest.h>

#include <qpresources.h>

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace mgrtest;
using platctl::ClickControl;
using platctl::DoubleClickEntry;
using platctl::PressKey;
using platctl::SelectEntry;

// Fixes the arguments that these tests do not vary, leaving the module that is searched for the
// template as the main variable. The requested size is a default that the user's choice in the
// mode list replaces.
class DialogTest : public ManagerTest
{
protected:
    bool InitWithDialog(qD3DManager& m, HINSTANCE module, DWORD w = 640, WORD h = 480)
    {
        return m.Init(Window(), module, w, h, 16, 16, 0, false, true, nullptr);
    }
};

// Returns a pointer into run.controls, valid as long as the run lives, or null if no control has
// the id. Callers that dereference it rely on the control being there.
const platctl::DialogControlRecord* Control(const platctl::DialogRunRecord& run, int id)
{
    for (const platctl::DialogControlRecord& c : run.controls)
    {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

// 1001 is the list box. The entries are returned as a copy, so the run need not outlive the call.
// A missing list looks like an empty one, which fails the comparisons with expected entries.
std::vector<std::string> Entries(const platctl::DialogRunRecord& run)
{
    const platctl::DialogControlRecord* list = Control(run, 1001);
    return list ? list->items : std::vector<std::string>();
}

// Without a device the result stays zeroed. An ordinal of 0 then looks like the first adapter, but
// a device type of 0 matches neither HAL nor REF, so check the type or Init's result as well.
D3DDEVICE_CREATION_PARAMETERS Creation()
{
    D3DDEVICE_CREATION_PARAMETERS p = {};
    if (pDev)
        pDev->GetCreationParameters(&p);
    return p;
}

TEST_F(DialogTest, TheLibraryModuleIsFoundUnderItsFileNameWithOrWithoutExtensionAndDirectory)
{
#ifdef _DEBUG
    const char* names[] = {"quarnengd",       "quarnengd.dll",     "QUARNENGD.DLL",
                           "libquarnengd.so", "libquarnengd.so.1", QUARN_LIB_DEBUG};
    const char* other = "Quarneng";
#else
    const char* names[] = {"Quarneng",       "Quarneng.dll",     "quarneng",
                           "libQuarneng.so", "libQuarneng.so.1", QUARN_LIB_RELEASE};
    const char* other = "quarnengd";
#endif
    HMODULE engine = GetModuleHandleA(names[0]);
    // Must stop the test: with a null handle the loop below would compare null with null and pass
    // for names that are not found.
    ASSERT_NE(engine, nullptr);
    // A null name stands for the executable itself, so this shows that the name led to a separate
    // module.
    EXPECT_NE(engine, GetModuleHandleA(nullptr));
    for (const char* n : names)
        EXPECT_EQ(GetModuleHandleA(n), engine) << n;
    // The other configuration is not loaded, and its name is not a prefix match of this one.
    EXPECT_EQ(GetModuleHandleA(other), nullptr);
}

// No script is queued here, and each run is then confirmed with its first entry. That differs from
// queuing an empty script, which leaves the dialog without an answer.
TEST_F(DialogTest, ConfirmingUntouchedListsTakesTheFirstEntryOfEachRun)
{
    ClearLog();
    Probe m;
    ASSERT_TRUE(InitWithDialog(m, EngineModule()));
    const std::vector<platctl::DialogRunRecord> runs = platctl::DialogRuns();
    ASSERT_EQ(runs.size(), 3u);
    for (const platctl::DialogRunRecord& r : runs)
    {
        EXPECT_EQ(r.templateName, "DEVICESELECTDLG");
        EXPECT_EQ(r.module, EngineModule());
        EXPECT_EQ(r.owner, Window());
        EXPECT_TRUE(r.created);
        EXPECT_FALSE(r.abandoned);
        // The result is the index of the confirmed entry; a run that ends without a choice gives
        // -1.
        EXPECT_EQ(r.result, 0);
        ASSERT_NE(Control(r, 1000), nullptr);
        EXPECT_EQ(Control(r, 1000)->text, "Auswahl der Grafikkarte");
        EXPECT_EQ(Control(r, 1001)->selection, 0);
    }
    EXPECT_EQ(Entries(runs[0]), std::vector<std::string>{"Quarn Software Rasterizer"});
    EXPECT_EQ(Entries(runs[1]), (std::vector<std::string>{"HAL:  Hardware T&L", "REF: "}));
    const std::vector<std::string> modes = Entries(runs[2]);
    // The indexing below needs at least two entries. The full list is not compared, just its
    // start.
    ASSERT_GE(modes.size(), 3u);
    EXPECT_EQ(modes[0], "640x400");
    EXPECT_EQ(modes[1], "640x480");

    // The user's mode replaces the default one: entry 0 is 640x400, not the 640x480 asked for.
    EXPECT_EQ(Creation().AdapterOrdinal, 0u);
    EXPECT_EQ(Creation().DeviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(m.Params().BackBufferWidth, 640u);
    EXPECT_EQ(m.Params().BackBufferHeight, 400u);
    // No "EnumDevices -> OK" line on the dialog's path.
    EXPECT_EQ(Log(),
              Expected("   -> Device: HAL\n   -> Device: REF\n"
                       "   -> Adapter akzeptiert: Quarn Software Rasterizer\n"
                       "   -- Enumeration beendet -- \n"
                       "   Device [HAL (TnL Hardware): Quarn Software Rasterizer] aktiviert! \n"
                       "   Mode: 640x400 16 Bit 16/0 Bit Depth/Stencil Buffer\n"
                       "D3DManager::CreateEnumDevice -> OK\nD3DManager::Init -> OK\n"));
}

// Picks something other than the first entry in each list, so that the results cannot come from
// the defaults.
TEST_F(DialogTest, TheUsersKeysAndClicksChooseAdapterDeviceAndMode)
{
    platctl::SetD3DAdapters(
        {SimpleAdapter("First", {Mode(640, 480, D3DFMT_R5G6B5)}),
         SimpleAdapter("Second",
                       {Mode(640, 480, D3DFMT_R5G6B5), Mode(800, 600, D3DFMT_R5G6B5),
                        Mode(1024, 768, D3DFMT_R5G6B5), Mode(1280, 1024, D3DFMT_R5G6B5)},
                       kPure)});
    // Scripts are consumed one per run, in the order adapter, device, mode. The second adapter is
    // chosen here, which also decides what the next two lists show.
    platctl::QueueDialogScript({SelectEntry(1), PressKey(VK_RETURN)});
    // The list starts on entry 0, so one step down lands on entry 1, the reference device.
    platctl::QueueDialogScript({PressKey(VK_DOWN), PressKey(VK_RETURN)});
    // Confirms with the button instead of Enter, so that both ways of accepting a choice are
    // covered.
    platctl::QueueDialogScript({SelectEntry(3), PressKey(VK_UP), ClickControl(IDOK)});
    Probe m;
    ASSERT_TRUE(InitWithDialog(m, EngineModule()));
    const std::vector<platctl::DialogRunRecord> runs = platctl::DialogRuns();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(Entries(runs[0]), (std::vector<std::string>{"First", "Second"}));
    // The added "Exklusiv" comes from the second adapter, the one set up with kPure, and so shows
    // that the device list follows the adapter just chosen.
    EXPECT_EQ(Entries(runs[1]), (std::vector<std::string>{"HAL:  Hardware T&L Exklusiv", "REF: "}));
    EXPECT_EQ(Entries(runs[2]),
              (std::vector<std::string>{"640x480", "800x600", "1024x768", "1280x1024"}));
    for (const platctl::DialogRunRecord& r : runs)
        EXPECT_TRUE(r.scripted);

    EXPECT_EQ(Creation().AdapterOrdinal, 1u);
    EXPECT_EQ(Creation().DeviceType, D3DDEVTYPE_REF);
    EXPECT_EQ(m.Params().BackBufferWidth, 1024u); // entry 3, then one up
    EXPECT_EQ(m.Params().BackBufferHeight, 768u);
    // Nothing left over means that each of the three scripts was used by a run.
    EXPECT_EQ(platctl::QueuedDialogScripts(), 0u);
}

TEST_F(DialogTest, ASizeOfferedInTwoFormatsIsListedTwiceHigherFormatFirst)
{
    platctl::SetD3DAdapters(
        {SimpleAdapter("A", {Mode(640, 480, D3DFMT_X8R8G8B8), Mode(640, 480, D3DFMT_R5G6B5)})});
    platctl::QueueDialogScript({PressKey(VK_RETURN)});
    platctl::QueueDialogScript({PressKey(VK_RETURN)});
    platctl::QueueDialogScript({SelectEntry(1), PressKey(VK_RETURN)});
    Probe m;
    ASSERT_TRUE(InitWithDialog(m, EngineModule()));
    ASSERT_EQ(platctl::DialogRuns().size(), 3u);
    // Both lines read the same, so the text cannot tell the two formats apart; only the created
    // back buffer can.
    EXPECT_EQ(Entries(platctl::DialogRuns()[2]), (std::vector<std::string>{"640x480", "640x480"}));
    // Entry 1 turns out to be X8R8G8B8, whose D3DFORMAT value is 22. R5G6B5 with 23 therefore has
    // to be entry 0, although the adapter names it second.
    EXPECT_EQ(m.Params().BackBufferFormat, D3DFMT_X8R8G8B8);
}

// An empty steps list is still a script: it is queued, plays nothing and leaves the dialog open.
struct NoChoiceCase
{
    const char*                      what;
    std::vector<platctl::DialogStep> steps;
};

TEST_F(DialogTest, EscapeAndADoubleClickChooseNothingTheDialogStaysUp)
{
    const NoChoiceCase cases[] = {
        {"Escape", {PressKey(VK_ESCAPE)}},
        {"double click", {DoubleClickEntry(0)}},
        {"selection alone", {SelectEntry(0), PressKey(VK_DOWN)}},
        {"the frame is no button", {ClickControl(1000)}},
        {"no answer at all", {}},
    };
    for (const NoChoiceCase& c : cases)
    {
        // Resets the platform's state between cases, so that the single run counted below belongs
        // to this case.
        platctl::ResetAll();
        platctl::QueueDialogScript(c.steps);
        ClearLog();
        Probe m;
        EXPECT_FALSE(InitWithDialog(m, EngineModule())) << c.what;
        const std::vector<platctl::DialogRunRecord> runs = platctl::DialogRuns();
        // The adapter dialog is the first of three. Without a choice there Init gives up, so the
        // device and mode dialogs must not open.
        ASSERT_EQ(runs.size(), 1u) << c.what;
        EXPECT_TRUE(runs[0].abandoned) << c.what << ": every step played, the dialog still up";
        // Shows that the steps were really played and had no effect, as opposed to the run ending
        // early.
        EXPECT_EQ(runs[0].stepsPlayed, c.steps.size()) << c.what;
        EXPECT_EQ(runs[0].result, -1) << c.what;
        // The log is compared as bytes, with the umlaut as the single byte 0xE4. The escape ends
        // before the h because h is no hexadecimal digit; a following letter from a to f would be
        // swallowed into it.
        EXPECT_EQ(Log(),
                  Expected("   -> Device: HAL\n   -> Device: REF\n"
                           "   -> Adapter akzeptiert: Quarn Software Rasterizer\n"
                           "D3DManager::EnumDeviceList -> Fehler beim Ausw\xe4hlen des Adapters\n"
                           "D3DManager::Init -> EnumDeviceList() failed\n"))
            << c.what;
        EXPECT_EQ(pDev, nullptr) << c.what;
    }

    // After Escape and a double click, Enter still confirms what the double click selected.
    platctl::ResetAll();
    platctl::SetD3DAdapters({SimpleAdapter("A", {Mode(640, 480, D3DFMT_R5G6B5)}),
                             SimpleAdapter("B", {Mode(640, 480, D3DFMT_R5G6B5)})});
    // Escape must leave the dialog usable, and the double click moves the selection to entry 1
    // without confirming it. Enter then takes that entry, hence ordinal 1 below.
    platctl::QueueDialogScript({PressKey(VK_ESCAPE), DoubleClickEntry(1), PressKey(VK_RETURN)});
    Probe m;
    ASSERT_TRUE(InitWithDialog(m, EngineModule()));
    EXPECT_EQ(Creation().AdapterOrdinal, 1u);
}

TEST_F(DialogTest, EachStepThatEndsWithoutAChoiceLogsItsOwnLine)
{
    // The device and mode runs are abandoned in turn.
    struct StepCase
    {
        // The number of dialogs that open, counting the one abandoned last.
        size_t      runs;
        const char* line;
    } cases[] = {
        {2, "D3DManager::EnumDeviceList -> Fehler beim Ausw\xe4hlen des Devices\n"},
        {3, "D3DManager::EnumDeviceList -> Fehler beim Ausw\xe4hlen des Modi\n"},
    };
    for (const StepCase& c : cases)
    {
        platctl::ResetAll();
        // Confirms the dialogs before the last one. With runs at 3 it queues two confirmations,
        // for adapter and device, and the Escape below meets the mode dialog.
        for (size_t i = 0; i + 1 < c.runs; ++i)
            platctl::QueueDialogScript({PressKey(VK_RETURN)});
        platctl::QueueDialogScript({PressKey(VK_ESCAPE)});
        ClearLog();
        Probe m;
        EXPECT_FALSE(InitWithDialog(m, EngineModule()));
        EXPECT_EQ(platctl::DialogRuns().size(), c.runs);
        const std::string log = Log();
        // The leading std::string is needed, since two character pointers cannot be joined with a
        // plus. The adapter lines appear in both cases; just the line in the middle tells which
        // step ended.
        EXPECT_EQ(log,
                  Expected(std::string("   -> Device: HAL\n   -> Device: REF\n"
                                       "   -> Adapter akzeptiert: Quarn Software Rasterizer\n") +
                           c.line + "D3DManager::Init -> EnumDeviceList() failed\n"));
    }
}

TEST_F(DialogTest, AModuleWithoutTheTemplateEndsTheAdapterStep)
{
    // The executable's own handle and a null handle: neither leads to the library's template.
    const HINSTANCE modules[] = {(HINSTANCE)GetModuleHandleA(nullptr), nullptr};
    for (HINSTANCE module : modules)
    {
        platctl::ResetAll();
        ClearLog();
        Probe m;
        EXPECT_FALSE(InitWithDialog(m, module));
        const std::vector<platctl::DialogRunRecord> runs = platctl::DialogRuns();
        ASSERT_EQ(runs.size(), 1u);
        // The log and the result are the same as for a dialog left unanswered. This flag is what
        // shows that no dialog came up.
        EXPECT_FALSE(runs[0].created);
        EXPECT_EQ(runs[0].result, -1);
        EXPECT_EQ(Log(),
                  Expected("   -> Device: HAL\n   -> Device: REF\n"
                           "   -> Adapter akzeptiert: Quarn Software Rasterizer\n"
                           "D3DManager::EnumDeviceList -> Fehler beim Ausw\xe4hlen des Adapters\n"
                           "D3DManager::Init -> EnumDeviceList() failed\n"));
    }
}

TEST_F(DialogTest, TheTemplateIsThePopupWithAFramedListAndAnOkButton)
{
    Probe m;
    ASSERT_TRUE(InitWithDialog(m, EngineModule()));
    const platctl::DialogRunRecord run = platctl::DialogRuns().at(0);
    EXPECT_EQ(run.style, (DWORD)(WS_POPUP | WS_VISIBLE | DS_MODALFRAME | DS_CENTER | DS_SETFONT));
    EXPECT_EQ(run.caption, "");
    // 308 by 158 dialog units of the 8-point font.
    EXPECT_EQ(run.clientSize.cx, 462);
    // Dialog units are scaled by the font's base units, here 6 by 13: 308 * 6 / 4 is 462, and 158
    // * 13 / 8 is 256.75, rounded to 257.
    EXPECT_EQ(run.clientSize.cy, 257);
    struct Expect
    {
        int         id;
        const char* cls;
        DWORD       style;
        const char* text;
    };
    const Expect controls[] = {
        {1000, "Button", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, "Auswahl der Grafikkarte"},
        {1001, "ListBox",
         WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT |
             LBS_USETABSTOPS | LBS_NOTIFY,
         ""},
        {IDOK, "Button", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, "Ok"},
    };
    // The loop and the rectangles below index the controls by position, so the count has to be
    // right and the order has to be that of the template.
    ASSERT_EQ(run.controls.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(run.controls[i].id, controls[i].id) << i;
        EXPECT_EQ(run.controls[i].className, controls[i].cls) << i;
        EXPECT_EQ(run.controls[i].style, controls[i].style) << i;
        EXPECT_EQ(run.controls[i].text, controls[i].text) << i;
    }
    // The list sits inside the frame, the button below the list and inside the frame too.
    const RECT frame = run.controls[0].rect, list = run.controls[1].rect, ok = run.controls[2].rect;
    EXPECT_GT(list.left, frame.left);
    EXPECT_LT(list.right, frame.right);
    EXPECT_GT(list.top, frame.top);
    // The button may start exactly where the list ends, but must not overlap it.
    EXPECT_GE(ok.top, list.bottom);
    EXPECT_LT(ok.bottom, frame.bottom);
}

// A dialog template in the binary form the resource compiler writes (all numbers little-endian,
// texts as 16-bit characters, each item on a 4-byte boundary).
class TemplateBytes
{
public:
    // Writes the low byte first and drops anything above 16 bits, so an int coordinate can be
    // passed after a cast.
    void U16(unsigned v)
    {
        m_bytes.push_back((unsigned char)(v & 0xFF));
        m_bytes.push_back((unsigned char)((v >> 8) & 0xFF));
    }
    // Low word first, which together with U16 gives little-endian order: 0x12345678 becomes 78 56
    // 34 12.
    void U32(DWORD v)
    {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    // Widens each character to 16 bits and adds a terminator, so an empty text still takes two
    // bytes. The cast to unsigned char keeps characters above 0x7F from being sign-extended.
    void Text(const char* s)
    {
        for (; *s; ++s)
            U16((unsigned char)*s);
        U16(0);
    }
    // Pads relative to the start of the buffer, and adds nothing if the size is already a multiple
    // of four.
    void Align()
    {
        while (m_bytes.size() % 4)
            m_bytes.push_back(0);
    }
    // Refers to the member itself, so the result is valid while the object lives and changes with
    // later writes.
    const std::vector<unsigned char>& Bytes() const { return m_bytes; }

private:
    std::vector<unsigned char> m_bytes;
};

struct ItemBytes
{
    DWORD       style;
    int         x, y, cx, cy;
    int         id;
    unsigned    classAtom; // 0x80 button, 0x83 list box
    const char* text;
};

// Builds the expected bytes independently, field by field, and compares them with the resource in
// the loaded library, so a change in the template's layout, text or styles shows up here.
TEST_F(DialogTest, TheLibraryCarriesTheGermanTemplateByteForByte)
{
    TemplateBytes t;
    t.U32(WS_POPUP | WS_VISIBLE | DS_MODALFRAME | DS_CENTER | DS_SETFONT);
    t.U32(0); // no extended style
    t.U16(3); // controls
    t.U16(0);
    t.U16(0);
    t.U16(308);
    t.U16(158);
    t.U16(0);   // no menu
    t.U16(0);   // default class
    t.Text(""); // no title
    // The font size and name are part of the header because the style contains DS_SETFONT; without
    // that flag these two fields would have to go.
    t.U16(8);
    t.Text("MS Sans Serif");
    // The frame's text in the template is "Static", while the running dialog shows "Auswahl der
    // Grafikkarte". The caption is thus replaced when the dialog runs, and the two tests rightly
    // expect different texts.
    const ItemBytes items[] = {
        {WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7, 7, 294, 144, 1000, 0x80, "Static"},
        {WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT |
             LBS_USETABSTOPS | LBS_NOTIFY,
         13, 19, 282, 106, 1001, 0x83, ""},
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 128, 130, 50, 14, IDOK, 0x80, "Ok"},
    };
    for (const ItemBytes& i : items)
    {
        // Alignment comes before an item and not after it, so the last item has no padding in the
        // expected bytes. The header ends at 54 bytes and the first item starts at 56.
        t.Align();
        t.U32(i.style);
        t.U32(0);
        t.U16((unsigned)i.x);
        t.U16((unsigned)i.y);
        t.U16((unsigned)i.cx);
        t.U16((unsigned)i.cy);
        t.U16((unsigned)i.id);
        // 0xFFFF announces that the class follows as a number instead of a name.
        t.U16(0xFFFF);
        t.U16(i.classAtom);
        t.Text(i.text);
        t.U16(0); // no creation data
    }
    const std::vector<unsigned char>& expected = t.Bytes();

    // The table the library module exports, looked up in that very file.
    char        path[4096];
    const DWORD n = GetModuleFileNameA((HMODULE)EngineModule(), path, sizeof(path));
    ASSERT_GT(n, 0u);
    // A returned length equal to the buffer size means that the path was cut off.
    ASSERT_LT(n, sizeof(path));
    // RTLD_NOLOAD gives a handle only if the library is already loaded, so the table read is that
    // of the running module and not of a second copy.
    void* handle = dlopen(path, RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr) << path;
    const QP_RESOURCE* table = (const QP_RESOURCE*)dlsym(handle, QP_RESOURCE_TABLE_SYMBOL);
    // Gives back just the reference taken above. The engine module stays loaded, so the table
    // found in it can still be read.
    dlclose(handle);
    ASSERT_NE(table, nullptr);
    const QP_RESOURCE* dialog = nullptr;
    int                dialogs = 0;
    // The table has no count; an entry with a null type ends it.
    for (const QP_RESOURCE* r = table; r->type; ++r)
    {
        // A type can be a number or a pointer to a name. The number test must come first, because
        // the low word of a pointer could match RT_DIALOG by chance.
        if (!IS_INTRESOURCE(r->type) || LOWORD((ULONG_PTR)r->type) != LOWORD((ULONG_PTR)RT_DIALOG))
            continue;
        ++dialogs;
        // strcmp may run only on a real string; a numeric name would be used as an address.
        if (!IS_INTRESOURCE(r->name) && strcmp(r->name, "DEVICESELECTDLG") == 0)
            dialog = r;
    }
    EXPECT_EQ(dialogs, 1) << "the library has one dialog";
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->language, 1031); // German (Germany)
    // Must stop the test if the resource is too short, since the comparison below reads
    // expected.size() bytes from it.
    ASSERT_GE(dialog->size, expected.size());
    const unsigned char* data = (const unsigned char*)dialog->data;
    EXPECT_EQ(std::vector<unsigned char>(data, data + expected.size()), expected);
    // Anything after the last item is alignment only.
    for (DWORD i = (DWORD)expected.size(); i < dialog->size; ++i)
        EXPECT_EQ(data[i], 0) << i;
    // At most three padding bytes are allowed. The expected template is 154 bytes long, so sizes
    // from 154 to 157 pass, provided the extra bytes are zero.
    EXPECT_LT(dialog->size, expected.size() + 4);
}

TEST_F(DialogTest, AnAdapterNameIsListedInFullUpToTheFieldsSize)
{
    // 511 characters, and a driver's field filled to the end without a terminator.
    for (const bool terminated : {true, false})
    {
        platctl::ResetAll();
        platctl::D3DAdapterDesc a = SimpleAdapter("", {Mode(640, 480, D3DFMT_R5G6B5)});
        // Fills the whole field, including the last byte. For the unterminated case it stays that
        // way, so reading the name as an ordinary C string would run on past the field.
        memset(a.identifier.Description, 'n', sizeof(a.identifier.Description));
        if (terminated)
            a.identifier.Description[sizeof(a.identifier.Description) - 1] = '\0';
        platctl::SetD3DAdapters({a});
        Probe m;
        ASSERT_TRUE(InitWithDialog(m, EngineModule())) << terminated;
        ASSERT_EQ(platctl::DialogRuns().size(), 3u) << terminated;
        // Both rounds expect 511 characters: in the second one the 512th is dropped to make room
        // for the terminator.
        EXPECT_EQ(Entries(platctl::DialogRuns()[0]),
                  std::vector<std::string>{std::string(511, 'n')})
            << terminated;
    }
}

} // namespace
