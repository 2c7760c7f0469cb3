// Private declarations of the dialog manager (dialog*.cpp, resources.cpp): the parsed dialog
// template, the module resources, the built-in control classes (list box, button, static) and
// their state, the dialogs in progress, and the drawing of a dialog on a display.
#ifndef QP_DIALOG_PRIVATE_H
#define QP_DIALOG_PRIVATE_H

#include "win32_internal.h"

#include <platctl.h>

#include <cstddef>
#include <string>
#include <vector>

namespace qp
{
namespace dlg
{

// ---- dialog_template.cpp: the binary template ---------------------------------------------
struct TemplateItem
{
    DWORD       style = 0;
    DWORD       exStyle = 0;
    short       x = 0, y = 0, cx = 0, cy = 0; // dialog units
    WORD        id = 0;
    std::string className; // "Button", "ListBox", ... for the predefined atoms
    std::string text;      // ANSI (code page 1252); "#n" for an ordinal
};

struct Template
{
    DWORD                     style = 0;
    DWORD                     exStyle = 0;
    short                     x = 0, y = 0, cx = 0, cy = 0;
    std::string               menu;      // empty: none
    std::string               className; // empty: the dialog class
    std::string               title;
    bool                      hasFont = false;
    WORD                      pointSize = 0;
    std::string               face;
    std::vector<TemplateItem> items;
};

// Reads a DLGTEMPLATE (not the extended form) of at most size bytes; false for a truncated or
// malformed template, an extended one, or one with more than 1000 items.
bool ParseTemplate(const void* data, size_t size, Template& out);

// Dialog units to pixels with the dialog's base units (the average character of its font is
// taken as 6 by 13 pixels, the size of the classic 8-point dialog font).
const int  kBaseUnitX = 6;
const int  kBaseUnitY = 13;
inline int UnitsToPixelsX(int units)
{
    return (units * kBaseUnitX + 2) / 4;
}
inline int UnitsToPixelsY(int units)
{
    return (units * kBaseUnitY + 4) / 8;
}

// ---- resources.cpp: resources of modules ---------------------------------------------------
// The bytes of a resource of a module: first what was registered through the control
// interface for that module, then the module's own table (QUARNENG_RESOURCES). A null module
// means the executable. false when there is none (the last error says why).
bool FindModuleResource(HMODULE module, LPCSTR type, LPCSTR name, const void** data, DWORD* size);
// "DEVICESELECTDLG", or "#5" for an ordinal.
std::string ResourceName(LPCSTR name);
void        ResetResources();

// ---- dialog_controls.cpp: the built-in controls --------------------------------------------
// Registers "Button", "ListBox", "Static" and the dialog class "#32770" once.
void              RegisterClasses();
extern const char kDialogClass[];

struct ListItem
{
    std::string text;
    LPARAM      data = 0;
};
struct ListState
{
    std::vector<ListItem> items;
    int                   selection = -1;
    int                   top = 0; // first visible entry
};
struct ButtonState
{
    bool pressed = false; // held down with the mouse inside
    bool captured = false;
};
// Copies of a control's state for drawing and for the run records; false for another class.
bool GetListState(HWND list, ListState& out);
bool GetButtonState(HWND button, ButtonState& out);
// The list box entry height in pixels, and how many entries a list of that client height shows.
int ListItemHeight();
int ListVisibleCount(HWND list);
// The user picks entry index of a list box (mouse click on it): selection, scrolling,
// LBN_SELCHANGE; a double click afterwards also sends LBN_DBLCLK. false for a bad index.
bool UserSelect(HWND list, int index, bool doubleClick);
// The user clicks a push button: BN_CLICKED to its parent.
void UserClick(HWND button);
bool IsListBox(HWND window);
bool IsButton(HWND window);

// ---- dialog.cpp: dialogs in progress --------------------------------------------------------
// Something a dialog shows changed: it is drawn again before the modal loop waits.
void Invalidate(HWND anyWindowOfTheDialog);
// WM_PAINT of a dialog or one of its controls: the window's update region is validated and
// the whole dialog is drawn again (dialog_draw.cpp draws a dialog and its controls at once).
LRESULT PaintDialogWindow(HWND window);
// The dialog a window belongs to (itself or its parent dialog), null for none.
HWND DialogOf(HWND window);

// ---- dialog_draw.cpp: drawing with a display -------------------------------------------------
// Draws the dialog and its controls into its window (no-op headless).
void Draw(HWND dialog);
// The same picture as X8R8G8B8 pixels, rows top-down (for the run records); false for a
// dialog without a client area.
bool RenderDialog(HWND dialog, std::vector<uint32_t>& pixels, int& width, int& height);

} // namespace dlg
} // namespace qp

#endif
