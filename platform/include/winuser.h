/* User interface of the platform layer: windows, window classes, the message queue, keyboard
   and mouse state, focus and activation, system metrics, cursors and message boxes, with the
   names, values and layouts of Windows (dialogs and list boxes follow). */
#ifndef QP_WINUSER_H
#define QP_WINUSER_H

#include "windef.h"

/* MessageBox styles and answers */
#define MB_OK                0x00000000L
/* The button set is a number in the low four bits, not a group of flags, so mask before comparing.
   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x124: with MB_TYPEMASK it gives 4, with
   MB_ICONMASK 0x20. Testing MB_YESNOCANCEL (3) for the MB_OKCANCEL bit would wrongly succeed. */
#define MB_OKCANCEL          0x00000001L
#define MB_ABORTRETRYIGNORE  0x00000002L
#define MB_YESNOCANCEL       0x00000003L
#define MB_YESNO             0x00000004L
#define MB_RETRYCANCEL       0x00000005L
#define MB_ICONHAND          0x00000010L
#define MB_ICONQUESTION      0x00000020L
/* Equal to MB_ICONHAND | MB_ICONQUESTION, so the icon too must be compared after masking. */
#define MB_ICONEXCLAMATION   0x00000030L
#define MB_ICONASTERISK      0x00000040L
#define MB_ICONERROR         MB_ICONHAND
#define MB_ICONSTOP          MB_ICONHAND
#define MB_ICONWARNING       MB_ICONEXCLAMATION
#define MB_ICONINFORMATION   MB_ICONASTERISK
#define MB_DEFBUTTON1        0x00000000L
#define MB_DEFBUTTON2        0x00000100L
#define MB_APPLMODAL         0x00000000L
#define MB_SYSTEMMODAL       0x00001000L
#define MB_TASKMODAL         0x00002000L
#define MB_TOPMOST           0x00040000L
#define MB_TYPEMASK          0x0000000FL
#define MB_ICONMASK          0x000000F0L

/* These serve both as message box answers and as control ids in dialogs, where Enter and Escape
   arrive as WM_COMMAND with IDOK and IDCANCEL. */
#define IDOK       1
#define IDCANCEL   2
#define IDABORT    3
#define IDRETRY    4
#define IDIGNORE   5
#define IDYES      6
#define IDNO       7


/* ---- Window procedures and records ------------------------------------------------------- */
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagWNDCLASSA
{
    UINT      style;         /* CS_* class styles */
    WNDPROC   lpfnWndProc;   /* window procedure of the class */
    int       cbClsExtra;    /* extra bytes per class */
    int       cbWndExtra;    /* extra bytes per window (GetWindowLongPtrA with offsets >= 0) */
    HINSTANCE hInstance;     /* module that owns the class */
    HICON     hIcon;
    HCURSOR   hCursor;       /* cursor set in the client area (WM_SETCURSOR) */
    /* One is added to the colour index because COLOR_SCROLLBAR is 0 and would look like a null
       brush. COLOR_WINDOW (5) is therefore stored as (HBRUSH)6. */
    HBRUSH    hbrBackground; /* brush or COLOR_* + 1 */
    LPCSTR    lpszMenuName;
    /* IS_INTRESOURCE tells the two forms apart; an atom must not be passed to string functions. */
    LPCSTR    lpszClassName; /* name or atom (MAKEINTATOM) */
} WNDCLASSA, *PWNDCLASSA, *LPWNDCLASSA;

/* Not a WNDCLASSA with fields added at the end: cbSize comes first and shifts style, so the two
   cannot be cast to each other. On x86-64 this record takes 80 bytes and WNDCLASSA 72. */
typedef struct tagWNDCLASSEXA
{
    /* The caller fills this in before RegisterClassExA, since on Windows the size tells the callee
       which layout it was given. */
    UINT      cbSize;        /* sizeof(WNDCLASSEXA) */
    UINT      style;
    WNDPROC   lpfnWndProc;
    int       cbClsExtra;
    int       cbWndExtra;
    HINSTANCE hInstance;
    HICON     hIcon;
    HCURSOR   hCursor;
    HBRUSH    hbrBackground;
    LPCSTR    lpszMenuName;
    LPCSTR    lpszClassName;
    HICON     hIconSm;
} WNDCLASSEXA, *PWNDCLASSEXA, *LPWNDCLASSEXA;

typedef struct tagMSG
{
    HWND   hwnd;    /* target window, null for thread messages */
    UINT   message;
    WPARAM wParam;
    LPARAM lParam;
    /* Wraps to 0 after 2^32 milliseconds, about 49.7 days. Subtract two times as DWORDs rather
       than comparing them: 0x00000010 - 0xFFFFFFF0 is 0x20, the correct 32 ms. */
    DWORD  time;    /* milliseconds of the system clock when the message was queued */
    POINT  pt;      /* cursor position in screen coordinates at that time */
} MSG, *PMSG, *LPMSG;

/* The fields are the parameters of CreateWindowExA in reverse order, so cy precedes cx and y
   precedes x. A positional initialiser written in the usual order would swap them. Window
   procedures get a pointer to this record in lParam of WM_NCCREATE and WM_CREATE. */
typedef struct tagCREATESTRUCTA
{
    /* The usual route for handing an object to its window: the procedure reads it during
       WM_NCCREATE or WM_CREATE and stores it under GWLP_USERDATA for later messages. */
    LPVOID    lpCreateParams; /* the last argument of CreateWindowExA */
    HINSTANCE hInstance;
    HMENU     hMenu;          /* menu, or the control id of a child window */
    HWND      hwndParent;
    int       cy;
    int       cx;
    int       y;
    int       x;
    LONG      style;
    LPCSTR    lpszName;
    LPCSTR    lpszClass;
    DWORD     dwExStyle;
} CREATESTRUCTA, *LPCREATESTRUCTA;

/* BeginPaint fills this in and EndPaint takes the same record back, so it has to stay unchanged
   between the two calls. */
typedef struct tagPAINTSTRUCT
{
    HDC  hdc;
    BOOL fErase;           /* the background still needs erasing */
    RECT rcPaint;          /* the part to paint, client coordinates */
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT, *PPAINTSTRUCT, *LPPAINTSTRUCT;

/* flags decides which fields count: with SWP_NOMOVE x and y carry no request, with SWP_NOSIZE cx
   and cy do not. A handler of WM_WINDOWPOSCHANGING may edit the record to alter the coming change;
   in WM_WINDOWPOSCHANGED the change has already happened. */
typedef struct tagWINDOWPOS
{
    HWND hwnd;
    HWND hwndInsertAfter;
    int  x;
    int  y;
    int  cx;
    int  cy;
    UINT flags;            /* SWP_* */
} WINDOWPOS, *LPWINDOWPOS, *PWINDOWPOS;

/* WM_NCCALCSIZE passes this record when wParam is TRUE; when it is FALSE, lParam points to a
   single RECT. Since rgrc[0] is the first member, code that adjusts just that rectangle can serve
   both cases. */
typedef struct tagNCCALCSIZE_PARAMS
{
    RECT       rgrc[3];    /* new window rect (answer: new client rect), old window, old client */
    PWINDOWPOS lppos;
} NCCALCSIZE_PARAMS, *LPNCCALCSIZE_PARAMS;

/* WM_GETMINMAXINFO passes this already filled with defaults, so a handler changes just the limits
   it cares about. The track sizes bound resizing of the whole window, frame included, not of its
   client area. */
typedef struct tagMINMAXINFO
{
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
} MINMAXINFO, *PMINMAXINFO, *LPMINMAXINFO;

/* Used by WM_STYLECHANGING, where the handler may still alter styleNew, and by WM_STYLECHANGED,
   where it is a report. wParam tells whether it concerns GWL_STYLE or GWL_EXSTYLE. */
typedef struct tagSTYLESTRUCT
{
    DWORD styleOld;
    DWORD styleNew;
} STYLESTRUCT, *LPSTYLESTRUCT;

/* ---- Window messages -------------------------------------------------------------------- */
#define WM_NULL                 0x0000
/* Arrives after WM_NCCREATE and before CreateWindowExA returns, so the caller's window variable is
   not set yet; the procedure must use its own hWnd argument. Answering -1 makes the creation fail. */
#define WM_CREATE               0x0001
#define WM_DESTROY              0x0002
#define WM_MOVE                 0x0003
#define WM_SIZE                 0x0005
#define WM_ACTIVATE             0x0006
#define WM_SETFOCUS             0x0007
#define WM_KILLFOCUS            0x0008
#define WM_ENABLE               0x000A
#define WM_SETREDRAW            0x000B
#define WM_SETTEXT              0x000C
#define WM_GETTEXT              0x000D
#define WM_GETTEXTLENGTH        0x000E
/* Produced from the window's invalid region rather than stored in the queue. A handler that
   neither calls BeginPaint nor validates the region leaves it invalid, and the message comes back
   without end. */
#define WM_PAINT                0x000F
/* A request, not a fact: the window still exists, and a procedure can refuse by handling it.
   Passing it to DefWindowProcA destroys the window. */
#define WM_CLOSE                0x0010
#define WM_QUERYENDSESSION      0x0011
/* Ends the message loop and belongs to no window, so a window procedure does not see it.
   PostQuitMessage raises it. */
#define WM_QUIT                 0x0012
#define WM_QUERYOPEN            0x0013
#define WM_ERASEBKGND           0x0014
#define WM_SYSCOLORCHANGE       0x0015
#define WM_ENDSESSION           0x0016
#define WM_SHOWWINDOW           0x0018
#define WM_WININICHANGE         0x001A
#define WM_SETTINGCHANGE        WM_WININICHANGE
#define WM_DEVMODECHANGE        0x001B
#define WM_ACTIVATEAPP          0x001C
#define WM_FONTCHANGE           0x001D
#define WM_TIMECHANGE           0x001E
#define WM_CANCELMODE           0x001F
#define WM_SETCURSOR            0x0020
#define WM_MOUSEACTIVATE        0x0021
#define WM_CHILDACTIVATE        0x0022
#define WM_QUEUESYNC            0x0023
#define WM_GETMINMAXINFO        0x0024
#define WM_PAINTICON            0x0026
#define WM_ICONERASEBKGND       0x0027
#define WM_NEXTDLGCTL           0x0028
#define WM_SPOOLERSTATUS        0x002A
#define WM_DRAWITEM             0x002B
#define WM_MEASUREITEM          0x002C
#define WM_DELETEITEM           0x002D
#define WM_VKEYTOITEM           0x002E
#define WM_CHARTOITEM           0x002F
#define WM_SETFONT              0x0030
#define WM_GETFONT              0x0031
#define WM_SETHOTKEY            0x0032
#define WM_GETHOTKEY            0x0033
#define WM_QUERYDRAGICON        0x0037
#define WM_COMPAREITEM          0x0039
#define WM_GETOBJECT            0x003D
#define WM_COMPACTING           0x0041
/* Sent before a change and followed by WM_WINDOWPOSCHANGED after it. On Windows WM_SIZE and
   WM_MOVE come from the default handling of the second message, so a procedure that handles it
   without calling DefWindowProcA stops receiving them. */
#define WM_WINDOWPOSCHANGING    0x0046
#define WM_WINDOWPOSCHANGED     0x0047
#define WM_POWER                0x0048
#define WM_COPYDATA             0x004A
#define WM_CANCELJOURNAL        0x004B
#define WM_NOTIFY               0x004E
#define WM_INPUTLANGCHANGEREQUEST 0x0050
#define WM_INPUTLANGCHANGE      0x0051
#define WM_TCARD                0x0052
#define WM_HELP                 0x0053
#define WM_USERCHANGED          0x0054
#define WM_NOTIFYFORMAT         0x0055
#define WM_CONTEXTMENU          0x007B
#define WM_STYLECHANGING        0x007C
#define WM_STYLECHANGED         0x007D
#define WM_DISPLAYCHANGE        0x007E
#define WM_GETICON              0x007F
#define WM_SETICON              0x0080
#define WM_NCCREATE             0x0081
/* The last message a window gets, sent after WM_DESTROY and after its children are gone. This
   makes it the place to release data kept under GWLP_USERDATA; releasing it earlier leaves later
   messages with a dangling pointer. */
#define WM_NCDESTROY            0x0082
#define WM_NCCALCSIZE           0x0083
#define WM_NCHITTEST            0x0084
#define WM_NCPAINT              0x0085
#define WM_NCACTIVATE           0x0086
#define WM_GETDLGCODE           0x0087
#define WM_SYNCPAINT            0x0088
/* The non-client mouse messages run parallel to the client ones, 0x160 lower: WM_LBUTTONDOWN
   0x0201 becomes WM_NCLBUTTONDOWN 0x00A1. Their wParam holds an HT* code instead of MK_* flags,
   and their position is in screen coordinates. */
#define WM_NCMOUSEMOVE          0x00A0
#define WM_NCLBUTTONDOWN        0x00A1
#define WM_NCLBUTTONUP          0x00A2
#define WM_NCLBUTTONDBLCLK      0x00A3
#define WM_NCRBUTTONDOWN        0x00A4
#define WM_NCRBUTTONUP          0x00A5
#define WM_NCRBUTTONDBLCLK      0x00A6
#define WM_NCMBUTTONDOWN        0x00A7
#define WM_NCMBUTTONUP          0x00A8
#define WM_NCMBUTTONDBLCLK      0x00A9
/* Bounds for the filter arguments of PeekMessageA and GetMessageA. The range 0x0100 to 0x0109
   takes in the character messages as well as the key presses. */
#define WM_KEYFIRST             0x0100
#define WM_KEYDOWN              0x0100
#define WM_KEYUP                0x0101
/* Carries a character, not a virtual key: TranslateMessage queues it after a WM_KEYDOWN that
   yields text. A loop that omits TranslateMessage gets key messages but no text. */
#define WM_CHAR                 0x0102
#define WM_DEADCHAR             0x0103
/* The system variants, mainly keys pressed with Alt held, are the plain messages plus 4:
   WM_KEYDOWN 0x0100 becomes 0x0104 and WM_CHAR 0x0102 becomes 0x0106. Swallowing them without
   DefWindowProcA disables default actions such as Alt+F4. */
#define WM_SYSKEYDOWN           0x0104
#define WM_SYSKEYUP             0x0105
#define WM_SYSCHAR              0x0106
#define WM_SYSDEADCHAR          0x0107
#define WM_UNICHAR              0x0109
#define WM_KEYLAST              0x0109
#define WM_IME_STARTCOMPOSITION 0x010D
#define WM_IME_ENDCOMPOSITION   0x010E
#define WM_IME_COMPOSITION      0x010F
#define WM_IME_KEYLAST          0x010F
#define WM_INITDIALOG           0x0110
/* For a control, the low word of wParam is its id, the high word the notification code and lParam
   its handle. A double-click in list box 100 arrives as MAKEWPARAM(100, LBN_DBLCLK), that is
   0x00020064, so comparing the whole wParam with the id fails. */
#define WM_COMMAND              0x0111
#define WM_SYSCOMMAND           0x0112
#define WM_TIMER                0x0113
#define WM_HSCROLL              0x0114
#define WM_VSCROLL              0x0115
#define WM_INITMENU             0x0116
#define WM_INITMENUPOPUP        0x0117
#define WM_MENUSELECT           0x011F
#define WM_MENUCHAR             0x0120
#define WM_ENTERIDLE            0x0121
#define WM_CTLCOLORMSGBOX       0x0132
#define WM_CTLCOLOREDIT         0x0133
#define WM_CTLCOLORLISTBOX      0x0134
#define WM_CTLCOLORBTN          0x0135
#define WM_CTLCOLORDLG          0x0136
#define WM_CTLCOLORSCROLLBAR    0x0137
#define WM_CTLCOLORSTATIC       0x0138
/* The range up to WM_MOUSELAST covers client-area movement, buttons and wheels; the WM_NC* mouse
   messages lie outside it and need a filter of their own. */
#define WM_MOUSEFIRST           0x0200
/* lParam packs x in the low word and y in the high word as signed 16-bit values. With the mouse
   captured they can be negative: x = -5 arrives as 0xFFFB, which LOWORD alone would read as 65531,
   so cast to short. */
#define WM_MOUSEMOVE            0x0200
#define WM_LBUTTONDOWN          0x0201
#define WM_LBUTTONUP            0x0202
#define WM_LBUTTONDBLCLK        0x0203
#define WM_RBUTTONDOWN          0x0204
#define WM_RBUTTONUP            0x0205
#define WM_RBUTTONDBLCLK        0x0206
#define WM_MBUTTONDOWN          0x0207
#define WM_MBUTTONUP            0x0208
#define WM_MBUTTONDBLCLK        0x0209
/* Unlike the button messages, this one gives the cursor position in screen coordinates; use
   ScreenToClient before comparing it with client rectangles. */
#define WM_MOUSEWHEEL           0x020A
#define WM_XBUTTONDOWN          0x020B
#define WM_XBUTTONUP            0x020C
#define WM_XBUTTONDBLCLK        0x020D
#define WM_MOUSEHWHEEL          0x020E
#define WM_MOUSELAST            0x020E
#define WM_PARENTNOTIFY         0x0210
#define WM_ENTERMENULOOP        0x0211
#define WM_EXITMENULOOP         0x0212
#define WM_SIZING               0x0214
#define WM_CAPTURECHANGED       0x0215
#define WM_MOVING               0x0216
#define WM_POWERBROADCAST       0x0218
#define WM_DEVICECHANGE         0x0219
#define WM_ENTERSIZEMOVE        0x0231
#define WM_EXITSIZEMOVE         0x0232
#define WM_DROPFILES            0x0233
#define WM_IME_SETCONTEXT       0x0281
#define WM_IME_NOTIFY           0x0282
#define WM_MOUSEHOVER           0x02A1
#define WM_MOUSELEAVE           0x02A3
#define WM_CUT                  0x0300
#define WM_COPY                 0x0301
#define WM_PASTE                0x0302
#define WM_CLEAR                0x0303
#define WM_UNDO                 0x0304
#define WM_HOTKEY               0x0312
#define WM_PRINT                0x0317
#define WM_PRINTCLIENT          0x0318
#define WM_APPCOMMAND           0x0319
/* Numbers from here up to WM_APP are private to a window class, so their meaning depends on the
   receiver: the dialog class already uses WM_USER + 0 and + 1 for DM_GETDEFID and DM_SETDEFID.
   Messages defined by an application should start at WM_APP. */
#define WM_USER                 0x0400
#define WM_APP                  0x8000

/* WM_ACTIVATE: low word of wParam */
#define WA_INACTIVE     0
/* The high word of wParam tells whether the window is minimised, so test LOWORD(wParam), not the
   whole value, against these. */
#define WA_ACTIVE       1
#define WA_CLICKACTIVE  2

/* WM_SIZE: wParam */
#define SIZE_RESTORED   0
/* The client size in lParam is 0 by 0 in this case; code that derives an aspect ratio or buffer
   size from it has to check first. */
#define SIZE_MINIMIZED  1
#define SIZE_MAXIMIZED  2
#define SIZE_MAXSHOW    3
#define SIZE_MAXHIDE    4
#define SIZENORMAL      SIZE_RESTORED
#define SIZEICONIC      SIZE_MINIMIZED
#define SIZEFULLSCREEN  SIZE_MAXIMIZED

/* WM_SHOWWINDOW: lParam */
#define SW_PARENTCLOSING 1
#define SW_OTHERZOOM     2
#define SW_PARENTOPENING 3
#define SW_OTHERUNZOOM   4

/* WM_SYSCOMMAND: wParam & 0xFFF0 */
#define SC_SIZE         0xF000
/* The low four bits of wParam are used by the system, hence the mask: dragging by the caption can
   give 0xF012, which matches SC_MOVE only after & 0xFFF0. */
#define SC_MOVE         0xF010
#define SC_MINIMIZE     0xF020
#define SC_MAXIMIZE     0xF030
#define SC_NEXTWINDOW   0xF040
#define SC_PREVWINDOW   0xF050
#define SC_CLOSE        0xF060
#define SC_VSCROLL      0xF070
#define SC_HSCROLL      0xF080
#define SC_MOUSEMENU    0xF090
#define SC_KEYMENU      0xF100
#define SC_RESTORE      0xF120
#define SC_TASKLIST     0xF130
#define SC_SCREENSAVE   0xF140
#define SC_HOTKEY       0xF150
#define SC_DEFAULT      0xF160
#define SC_MONITORPOWER 0xF170
#define SC_CONTEXTHELP  0xF180
#define SC_ICON         SC_MINIMIZE
#define SC_ZOOM         SC_MAXIMIZE

/* WM_NCHITTEST answers (also the low word of WM_SETCURSOR's lParam) */
#define HTERROR         (-2)
/* HTERROR and HTTRANSPARENT are negative, so a code taken from a message word needs a cast to
   short: LOWORD gives 0xFFFF where -1 was meant. */
#define HTTRANSPARENT   (-1)
#define HTNOWHERE       0
#define HTCLIENT        1
#define HTCAPTION       2
#define HTSYSMENU       3
#define HTSIZE          4
#define HTMENU          5
#define HTHSCROLL       6
#define HTVSCROLL       7
#define HTMINBUTTON     8
#define HTMAXBUTTON     9
/* The sizing edges and corners are consecutive, from HTLEFT 10 to HTBOTTOMRIGHT 17, so a range
   test recognises a resize grip. */
#define HTLEFT          10
#define HTRIGHT         11
#define HTTOP           12
#define HTTOPLEFT       13
#define HTTOPRIGHT      14
#define HTBOTTOM        15
#define HTBOTTOMLEFT    16
#define HTBOTTOMRIGHT   17
#define HTBORDER        18
#define HTCLOSE         20
#define HTHELP          21

/* WM_MOUSEACTIVATE answers */
#define MA_ACTIVATE         1
/* The "eat" answers also discard the click that caused the activation, so it does not reach the
   window as a button message. */
#define MA_ACTIVATEANDEAT   2
#define MA_NOACTIVATE       3
#define MA_NOACTIVATEANDEAT 4

/* ---- Window styles ---------------------------------------------------------------------- */
#define WS_OVERLAPPED       0x00000000L
/* WS_OVERLAPPED is 0 and cannot be tested with &; a window is overlapped when neither WS_POPUP nor
   WS_CHILD is set. WS_POPUP occupies bit 31, so a style held in a LONG turns negative and should
   be converted to DWORD before an equality test. */
#define WS_POPUP            0x80000000L
#define WS_CHILD            0x40000000L
#define WS_MINIMIZE         0x20000000L
#define WS_VISIBLE          0x10000000L
#define WS_DISABLED         0x08000000L
#define WS_CLIPSIBLINGS     0x04000000L
#define WS_CLIPCHILDREN     0x02000000L
#define WS_MAXIMIZE         0x01000000L
/* Two bits, so compare (style & WS_CAPTION) == WS_CAPTION. A window with just WS_BORDER gives a
   non-zero result for the & alone. */
#define WS_CAPTION          0x00C00000L /* WS_BORDER | WS_DLGFRAME */
#define WS_BORDER           0x00800000L
#define WS_DLGFRAME         0x00400000L
#define WS_VSCROLL          0x00200000L
#define WS_HSCROLL          0x00100000L
#define WS_SYSMENU          0x00080000L
#define WS_THICKFRAME       0x00040000L
/* WS_GROUP and WS_TABSTOP share their bits with WS_MINIMIZEBOX and WS_MAXIMIZEBOX. The bits
   describe keyboard navigation on a dialog control and caption buttons on a window with a caption. */
#define WS_GROUP            0x00020000L
#define WS_TABSTOP          0x00010000L
#define WS_MINIMIZEBOX      0x00020000L
#define WS_MAXIMIZEBOX      0x00010000L
#define WS_TILED            WS_OVERLAPPED
#define WS_ICONIC           WS_MINIMIZE
#define WS_SIZEBOX          WS_THICKFRAME
/* Comes to 0x00CF0000. */
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_TILEDWINDOW      WS_OVERLAPPEDWINDOW
#define WS_POPUPWINDOW      (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW      WS_CHILD

/* Extended styles are a separate word, passed as dwExStyle and read with GWL_EXSTYLE. Their bits
   overlap the WS_* values: 0x00080000 is WS_EX_LAYERED here but WS_SYSMENU in the ordinary style. */
#define WS_EX_DLGMODALFRAME     0x00000001L
#define WS_EX_NOPARENTNOTIFY    0x00000004L
#define WS_EX_TOPMOST           0x00000008L
#define WS_EX_ACCEPTFILES       0x00000010L
#define WS_EX_TRANSPARENT       0x00000020L
#define WS_EX_MDICHILD          0x00000040L
#define WS_EX_TOOLWINDOW        0x00000080L
#define WS_EX_WINDOWEDGE        0x00000100L
#define WS_EX_CLIENTEDGE        0x00000200L
#define WS_EX_CONTEXTHELP       0x00000400L
#define WS_EX_RIGHT             0x00001000L
/* The zero-valued names state a default and cannot be tested with &; check that the opposite bit,
   such as WS_EX_RIGHT, is clear. */
#define WS_EX_LEFT              0x00000000L
#define WS_EX_RTLREADING        0x00002000L
#define WS_EX_LTRREADING        0x00000000L
#define WS_EX_LEFTSCROLLBAR     0x00004000L
#define WS_EX_RIGHTSCROLLBAR    0x00000000L
#define WS_EX_CONTROLPARENT     0x00010000L
#define WS_EX_STATICEDGE        0x00020000L
#define WS_EX_APPWINDOW         0x00040000L
#define WS_EX_LAYERED           0x00080000L
#define WS_EX_NOINHERITLAYOUT   0x00100000L
#define WS_EX_LAYOUTRTL         0x00400000L
#define WS_EX_COMPOSITED        0x02000000L
#define WS_EX_NOACTIVATE        0x08000000L
#define WS_EX_OVERLAPPEDWINDOW  (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)
#define WS_EX_PALETTEWINDOW     (WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST)

/* Class styles */
#define CS_VREDRAW          0x0001
/* With this and CS_VREDRAW a change of width or height invalidates the whole client area rather
   than just the newly uncovered part. */
#define CS_HREDRAW          0x0002
/* Without this style the second press of a double-click arrives as another WM_LBUTTONDOWN, and the
   DBLCLK messages do not occur. With it, the second press comes as WM_LBUTTONDBLCLK instead, so
   code that counts presses must handle both. */
#define CS_DBLCLKS          0x0008
#define CS_OWNDC            0x0020
#define CS_CLASSDC          0x0040
#define CS_PARENTDC         0x0080
#define CS_NOCLOSE          0x0200
#define CS_SAVEBITS         0x0800
#define CS_BYTEALIGNCLIENT  0x1000
#define CS_BYTEALIGNWINDOW  0x2000
#define CS_GLOBALCLASS      0x4000
#define CS_DROPSHADOW       0x00020000

/* Default position and size for overlapped windows */
#define CW_USEDEFAULT       ((int)0x80000000)

/* ShowWindow commands */
#define SW_HIDE             0
/* These are consecutive commands, not flags, and cannot be combined. Several names share a value,
   such as SW_SHOWMAXIMIZED and SW_MAXIMIZE, so a switch listing both does not compile. */
#define SW_SHOWNORMAL       1
#define SW_NORMAL           1
#define SW_SHOWMINIMIZED    2
#define SW_SHOWMAXIMIZED    3
#define SW_MAXIMIZE         3
#define SW_SHOWNOACTIVATE   4
#define SW_SHOW             5
#define SW_MINIMIZE         6
#define SW_SHOWMINNOACTIVE  7
#define SW_SHOWNA           8
#define SW_RESTORE          9
#define SW_SHOWDEFAULT      10
#define SW_FORCEMINIMIZE    11
#define SW_MAX              11

/* SetWindowPos flags and z-order places */
#define SWP_NOSIZE          0x0001
/* The SWP_NO* flags switch parts of the call off, so flags of 0 apply position, size and z-order
   and activate the window. SWP_NOSIZE | SWP_NOZORDER (5) ignores cx, cy and hWndInsertAfter. */
#define SWP_NOMOVE          0x0002
#define SWP_NOZORDER        0x0004
#define SWP_NOREDRAW        0x0008
#define SWP_NOACTIVATE      0x0010
/* Needed after changing frame styles with SetWindowLongPtrA: it makes the window recompute its
   client area through WM_NCCALCSIZE even when the size stays the same. */
#define SWP_FRAMECHANGED    0x0020
#define SWP_SHOWWINDOW      0x0040
#define SWP_HIDEWINDOW      0x0080
#define SWP_NOCOPYBITS      0x0100
#define SWP_NOOWNERZORDER   0x0200
#define SWP_NOSENDCHANGING  0x0400
#define SWP_DRAWFRAME       SWP_FRAMECHANGED
#define SWP_NOREPOSITION    SWP_NOOWNERZORDER
#define SWP_DEFERERASE      0x2000
#define SWP_ASYNCWINDOWPOS  0x4000
/* Set by the system in WM_WINDOWPOSCHANGED when the client area kept its size or place. */
#define SWP_NOCLIENTSIZE    0x0800
#define SWP_NOCLIENTMOVE    0x1000
#define HWND_TOP            ((HWND)0)
/* Reserved values, not real windows, and their meaning depends on the parameter. HWND_TOP and
   HWND_DESKTOP are both null: the first is a z-order place for SetWindowPos, the second a parent
   or coordinate origin. */
#define HWND_BOTTOM         ((HWND)1)
#define HWND_TOPMOST        ((HWND)-1)
#define HWND_NOTOPMOST      ((HWND)-2)
#define HWND_MESSAGE        ((HWND)-3)
#define HWND_BROADCAST      ((HWND)0xffff)
#define HWND_DESKTOP        ((HWND)0)

/* GetWindow relations */
#define GW_HWNDFIRST        0
/* Siblings are walked in z-order from the top, so GW_HWNDNEXT goes to the window below. A loop
   that destroys or restacks windows should fetch the next handle before it acts. */
#define GW_HWNDLAST         1
#define GW_HWNDNEXT         2
#define GW_HWNDPREV         3
/* The owner is not the parent: an owned popup stays above its owner but is not clipped to it, as a
   child is. */
#define GW_OWNER            4
#define GW_CHILD            5
#define GW_ENABLEDPOPUP     6

/* GetAncestor */
#define GA_PARENT           1
/* GA_ROOT climbs parents and stops at the top-level window; GA_ROOTOWNER continues through owners,
   so from a control in an owned dialog it reaches the main window. */
#define GA_ROOT             2
#define GA_ROOTOWNER        3

/* Window and class data (Get/SetWindowLongPtrA; offsets >= 0 address the extra bytes) */
#define GWL_WNDPROC         (-4)
/* Negative, so these indices cannot collide with offsets into the class's extra bytes, which start
   at 0. */
#define GWL_HINSTANCE       (-6)
#define GWL_HWNDPARENT      (-8)
#define GWL_ID              (-12)
#define GWL_STYLE           (-16)
#define GWL_EXSTYLE         (-20)
#define GWL_USERDATA        (-21)
/* The GWLP_* names have the same numbers as their GWL_* counterparts but mark pointer-sized
   values. Read and write them with the LongPtrA functions; GetWindowLongA answers a 32-bit LONG,
   which cannot hold an x86-64 pointer. */
#define GWLP_WNDPROC        (-4)
#define GWLP_HINSTANCE      (-6)
#define GWLP_HWNDPARENT     (-8)
#define GWLP_ID             (-12)
#define GWLP_USERDATA       (-21)

/* PeekMessageA options; the PM_QS_* bits limit the kinds of message looked at. */
#define PM_NOREMOVE         0x0000
/* Without this flag the message stays queued, and a loop that peeks and then dispatches would meet
   the same one again. */
#define PM_REMOVE           0x0001
#define PM_NOYIELD          0x0002
#define QS_KEY              0x0001
#define QS_MOUSEMOVE        0x0002
#define QS_MOUSEBUTTON      0x0004
#define QS_POSTMESSAGE      0x0008
#define QS_TIMER            0x0010
#define QS_PAINT            0x0020
#define QS_SENDMESSAGE      0x0040
#define QS_HOTKEY           0x0080
#define QS_ALLPOSTMESSAGE   0x0100
#define QS_RAWINPUT         0x0400
#define QS_MOUSE            (QS_MOUSEMOVE | QS_MOUSEBUTTON)
/* Works out to 0x0407: mouse movement 2, buttons 4, keys 1 and raw input 0x0400. */
#define QS_INPUT            (QS_MOUSE | QS_KEY | QS_RAWINPUT)
#define QS_ALLEVENTS        (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY)
#define QS_ALLINPUT         (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY | QS_SENDMESSAGE)
/* The kinds sit in the high word of wRemoveMsg so they can be combined with PM_REMOVE in the low
   word: PM_QS_INPUT is 0x04070000. */
#define PM_QS_INPUT         (QS_INPUT << 16)
/* Timers and hot keys count as posted messages here, which makes the value 0x00980000. */
#define PM_QS_POSTMESSAGE   ((QS_POSTMESSAGE | QS_HOTKEY | QS_TIMER) << 16)
#define PM_QS_PAINT         (QS_PAINT << 16)
#define PM_QS_SENDMESSAGE   (QS_SENDMESSAGE << 16)

/* ---- Keyboard and mouse ----------------------------------------------------------------- */
/* Virtual-key codes; '0'..'9' and 'A'..'Z' are their ASCII codes. */
#define VK_LBUTTON          0x01
#define VK_RBUTTON          0x02
#define VK_CANCEL           0x03
#define VK_MBUTTON          0x04
#define VK_XBUTTON1         0x05
#define VK_XBUTTON2         0x06
#define VK_BACK             0x08
#define VK_TAB              0x09
#define VK_CLEAR            0x0C
#define VK_RETURN           0x0D
/* Key messages carry this side-neutral code, and likewise VK_CONTROL and VK_MENU (Alt). The
   VK_LSHIFT to VK_RMENU codes are for queries such as GetKeyState. */
#define VK_SHIFT            0x10
#define VK_CONTROL          0x11
#define VK_MENU             0x12
#define VK_PAUSE            0x13
#define VK_CAPITAL          0x14
#define VK_KANA             0x15
#define VK_HANGUL           0x15
#define VK_JUNJA            0x17
#define VK_FINAL            0x18
#define VK_HANJA            0x19
#define VK_KANJI            0x19
#define VK_ESCAPE           0x1B
#define VK_CONVERT          0x1C
#define VK_NONCONVERT       0x1D
#define VK_ACCEPT           0x1E
#define VK_MODECHANGE       0x1F
#define VK_SPACE            0x20
#define VK_PRIOR            0x21
#define VK_NEXT             0x22
#define VK_END              0x23
#define VK_HOME             0x24
#define VK_LEFT             0x25
#define VK_UP               0x26
#define VK_RIGHT            0x27
#define VK_DOWN             0x28
#define VK_SELECT           0x29
#define VK_PRINT            0x2A
#define VK_EXECUTE          0x2B
#define VK_SNAPSHOT         0x2C
#define VK_INSERT           0x2D
#define VK_DELETE           0x2E
#define VK_HELP             0x2F
#define VK_LWIN             0x5B
#define VK_RWIN             0x5C
#define VK_APPS             0x5D
#define VK_SLEEP            0x5F
/* Consecutive, so vk - VK_NUMPAD0 gives the digit: 0x65 is 5. They differ from the top-row digits
   '0' to '9' (0x30 to 0x39), and a key binding for a digit has to accept both. */
#define VK_NUMPAD0          0x60
#define VK_NUMPAD1          0x61
#define VK_NUMPAD2          0x62
#define VK_NUMPAD3          0x63
#define VK_NUMPAD4          0x64
#define VK_NUMPAD5          0x65
#define VK_NUMPAD6          0x66
#define VK_NUMPAD7          0x67
#define VK_NUMPAD8          0x68
#define VK_NUMPAD9          0x69
#define VK_MULTIPLY         0x6A
#define VK_ADD              0x6B
#define VK_SEPARATOR        0x6C
#define VK_SUBTRACT         0x6D
#define VK_DECIMAL          0x6E
#define VK_DIVIDE           0x6F
/* Consecutive up to VK_F24, so Fn is VK_F1 + n - 1; F5 is 0x74. */
#define VK_F1               0x70
#define VK_F2               0x71
#define VK_F3               0x72
#define VK_F4               0x73
#define VK_F5               0x74
#define VK_F6               0x75
#define VK_F7               0x76
#define VK_F8               0x77
#define VK_F9               0x78
#define VK_F10              0x79
#define VK_F11              0x7A
#define VK_F12              0x7B
#define VK_F13              0x7C
#define VK_F14              0x7D
#define VK_F15              0x7E
#define VK_F16              0x7F
#define VK_F17              0x80
#define VK_F18              0x81
#define VK_F19              0x82
#define VK_F20              0x83
#define VK_F21              0x84
#define VK_F22              0x85
#define VK_F23              0x86
#define VK_F24              0x87
#define VK_NUMLOCK          0x90
#define VK_SCROLL           0x91
#define VK_LSHIFT           0xA0
#define VK_RSHIFT           0xA1
#define VK_LCONTROL         0xA2
#define VK_RCONTROL         0xA3
#define VK_LMENU            0xA4
#define VK_RMENU            0xA5
#define VK_BROWSER_BACK     0xA6
#define VK_BROWSER_FORWARD  0xA7
#define VK_BROWSER_REFRESH  0xA8
#define VK_BROWSER_STOP     0xA9
#define VK_BROWSER_SEARCH   0xAA
#define VK_BROWSER_FAVORITES 0xAB
#define VK_BROWSER_HOME     0xAC
#define VK_VOLUME_MUTE      0xAD
#define VK_VOLUME_DOWN      0xAE
#define VK_VOLUME_UP        0xAF
#define VK_MEDIA_NEXT_TRACK 0xB0
#define VK_MEDIA_PREV_TRACK 0xB1
#define VK_MEDIA_STOP       0xB2
#define VK_MEDIA_PLAY_PAUSE 0xB3
#define VK_LAUNCH_MAIL      0xB4
#define VK_LAUNCH_MEDIA_SELECT 0xB5
#define VK_LAUNCH_APP1      0xB6
#define VK_LAUNCH_APP2      0xB7
/* The character on an OEM key depends on the keyboard layout, so use these codes for key positions
   and WM_CHAR for typed text. */
#define VK_OEM_1            0xBA /* ;: on a US keyboard */
#define VK_OEM_PLUS         0xBB
#define VK_OEM_COMMA        0xBC
#define VK_OEM_MINUS        0xBD
#define VK_OEM_PERIOD       0xBE
#define VK_OEM_2            0xBF /* /? */
#define VK_OEM_3            0xC0 /* `~ */
#define VK_OEM_4            0xDB /* [{ */
#define VK_OEM_5            0xDC /* \| */
#define VK_OEM_6            0xDD /* ]} */
#define VK_OEM_7            0xDE /* '" */
#define VK_OEM_8            0xDF
#define VK_OEM_102          0xE2 /* the extra key left of Z on 102-key keyboards */
/* Reported when an input method has taken the key; it does not say which key was pressed. */
#define VK_PROCESSKEY       0xE5
#define VK_PACKET           0xE7
#define VK_ATTN             0xF6
#define VK_CRSEL            0xF7
#define VK_EXSEL            0xF8
#define VK_EREOF            0xF9
#define VK_PLAY             0xFA
#define VK_ZOOM             0xFB
#define VK_NONAME           0xFC
#define VK_PA1              0xFD
#define VK_OEM_CLEAR        0xFE

/* Key and button flags of mouse messages (wParam) */
#define MK_LBUTTON          0x0001
/* These bits are not VK_* codes: the middle button is 0x0010 here but VK_MBUTTON is 0x04. They
   describe the state when the message was made, whereas GetAsyncKeyState tells the state now. */
#define MK_RBUTTON          0x0002
#define MK_SHIFT            0x0004
#define MK_CONTROL          0x0008
#define MK_MBUTTON          0x0010
#define MK_XBUTTON1         0x0020
#define MK_XBUTTON2         0x0040
#define XBUTTON1            0x0001
#define XBUTTON2            0x0002
/* One notch of an ordinary wheel. Finer wheels send smaller steps, so add the deltas up and act
   per 120; dividing each message by 120 would lose a step of 40. */
#define WHEEL_DELTA         120
/* The cast to short restores the sign: a wParam of 0xFF880000 has the high word 0xFF88, which
   becomes -120, a notch towards the user. */
#define GET_WHEEL_DELTA_WPARAM(wParam) ((short)HIWORD(wParam))
#define GET_KEYSTATE_WPARAM(wParam)    (LOWORD(wParam))
#define GET_XBUTTON_WPARAM(wParam)     (HIWORD(wParam))

/* ---- System metrics and colours --------------------------------------------------------- */
#define SM_CXSCREEN         0
#define SM_CYSCREEN         1
#define SM_CXVSCROLL        2
#define SM_CYHSCROLL        3
#define SM_CYCAPTION        4
#define SM_CXBORDER         5
#define SM_CYBORDER         6
#define SM_CXDLGFRAME       7
#define SM_CYDLGFRAME       8
#define SM_CYVTHUMB         9
#define SM_CXHTHUMB         10
#define SM_CXICON           11
#define SM_CYICON           12
#define SM_CXCURSOR         13
#define SM_CYCURSOR         14
#define SM_CYMENU           15
/* Despite its name this is the client area of a maximised window, without caption; SM_CXSCREEN
   gives the full screen width. */
#define SM_CXFULLSCREEN     16
#define SM_CYFULLSCREEN     17
#define SM_CYKANJIWINDOW    18
#define SM_MOUSEPRESENT     19
#define SM_CYVSCROLL        20
#define SM_CXHSCROLL        21
#define SM_DEBUG            22
#define SM_SWAPBUTTON       23
#define SM_CXMIN            28
#define SM_CYMIN            29
#define SM_CXSIZE           30
#define SM_CYSIZE           31
#define SM_CXFRAME          32
#define SM_CYFRAME          33
#define SM_CXMINTRACK       34
#define SM_CYMINTRACK       35
/* Width of the area in which the second click must land, used together with GetDoubleClickTime. */
#define SM_CXDOUBLECLK      36
#define SM_CYDOUBLECLK      37
#define SM_CXICONSPACING    38
#define SM_CYICONSPACING    39
#define SM_MENUDROPALIGNMENT 40
#define SM_DBCSENABLED      42
#define SM_CMOUSEBUTTONS    43
#define SM_CXFIXEDFRAME     SM_CXDLGFRAME
#define SM_CYFIXEDFRAME     SM_CYDLGFRAME
#define SM_CXSIZEFRAME      SM_CXFRAME
#define SM_CYSIZEFRAME      SM_CYFRAME
#define SM_SECURE           44
#define SM_CXEDGE           45
#define SM_CYEDGE           46
#define SM_CXMINSPACING     47
#define SM_CYMINSPACING     48
#define SM_CXSMICON         49
#define SM_CYSMICON         50
#define SM_CYSMCAPTION      51
#define SM_CXSMSIZE         52
#define SM_CYSMSIZE         53
#define SM_CXMENUSIZE       54
#define SM_CYMENUSIZE       55
#define SM_ARRANGE          56
#define SM_CXMINIMIZED      57
#define SM_CYMINIMIZED      58
#define SM_CXMAXTRACK       59
#define SM_CYMAXTRACK       60
#define SM_CXMAXIMIZED      61
#define SM_CYMAXIMIZED      62
#define SM_NETWORK          63
#define SM_CLEANBOOT        67
#define SM_CXDRAG           68
#define SM_CYDRAG           69
#define SM_SHOWSOUNDS       70
#define SM_CXMENUCHECK      71
#define SM_CYMENUCHECK      72
#define SM_SLOWMACHINE      73
#define SM_MIDEASTENABLED   74
#define SM_MOUSEWHEELPRESENT 75
/* The left edge of the desktop spanning all monitors. It is negative when a monitor stands left of
   the primary one, so coordinates below 0 can be valid. */
#define SM_XVIRTUALSCREEN   76
#define SM_YVIRTUALSCREEN   77
#define SM_CXVIRTUALSCREEN  78
#define SM_CYVIRTUALSCREEN  79
#define SM_CMONITORS        80
#define SM_SAMEDISPLAYFORMAT 81
#define SM_CMETRICS         83
#define SM_REMOTESESSION    0x1000

/* Indices for GetSysColor, not colour values. Number 25 is unused, so a loop over the range must
   allow for gaps. */
#define COLOR_SCROLLBAR         0
#define COLOR_BACKGROUND        1
#define COLOR_ACTIVECAPTION     2
#define COLOR_INACTIVECAPTION   3
#define COLOR_MENU              4
#define COLOR_WINDOW            5
#define COLOR_WINDOWFRAME       6
#define COLOR_MENUTEXT          7
#define COLOR_WINDOWTEXT        8
#define COLOR_CAPTIONTEXT       9
#define COLOR_ACTIVEBORDER      10
#define COLOR_INACTIVEBORDER    11
#define COLOR_APPWORKSPACE      12
#define COLOR_HIGHLIGHT         13
#define COLOR_HIGHLIGHTTEXT     14
#define COLOR_BTNFACE           15
#define COLOR_BTNSHADOW         16
#define COLOR_GRAYTEXT          17
#define COLOR_BTNTEXT           18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT      20
#define COLOR_3DDKSHADOW        21
#define COLOR_3DLIGHT           22
#define COLOR_INFOTEXT          23
#define COLOR_INFOBK            24
#define COLOR_HOTLIGHT          26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
#define COLOR_MENUHILIGHT       29
#define COLOR_MENUBAR           30
#define COLOR_DESKTOP           COLOR_BACKGROUND
#define COLOR_3DFACE            COLOR_BTNFACE
#define COLOR_3DSHADOW          COLOR_BTNSHADOW
#define COLOR_3DHIGHLIGHT       COLOR_BTNHIGHLIGHT
#define COLOR_3DHILIGHT         COLOR_BTNHIGHLIGHT
#define COLOR_BTNHILIGHT        COLOR_BTNHIGHLIGHT

/* ---- Standard cursors and icons (LoadCursorA / LoadIconA with a null instance) ------------ */
#define IDC_ARROW           MAKEINTRESOURCEA(32512)
/* A number carried in a pointer, to be passed to LoadCursorA with a null instance; reading it as a
   string would touch an invalid address. */
#define IDC_IBEAM           MAKEINTRESOURCEA(32513)
#define IDC_WAIT            MAKEINTRESOURCEA(32514)
#define IDC_CROSS           MAKEINTRESOURCEA(32515)
#define IDC_UPARROW         MAKEINTRESOURCEA(32516)
#define IDC_SIZE            MAKEINTRESOURCEA(32640)
#define IDC_ICON            MAKEINTRESOURCEA(32641)
#define IDC_SIZENWSE        MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW        MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE          MAKEINTRESOURCEA(32644)
#define IDC_SIZENS          MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL         MAKEINTRESOURCEA(32646)
#define IDC_NO              MAKEINTRESOURCEA(32648)
#define IDC_HAND            MAKEINTRESOURCEA(32649)
#define IDC_APPSTARTING     MAKEINTRESOURCEA(32650)
#define IDC_HELP            MAKEINTRESOURCEA(32651)
/* The IDI_* and IDC_* numbers overlap: IDI_APPLICATION and IDC_ARROW are both 32512. The function
   called, LoadIconA or LoadCursorA, decides which is meant. */
#define IDI_APPLICATION     MAKEINTRESOURCEA(32512)
#define IDI_HAND            MAKEINTRESOURCEA(32513)
#define IDI_QUESTION        MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION     MAKEINTRESOURCEA(32515)
#define IDI_ASTERISK        MAKEINTRESOURCEA(32516)
#define IDI_WINLOGO         MAKEINTRESOURCEA(32517)
#define IDI_WARNING         IDI_EXCLAMATION
#define IDI_ERROR           IDI_HAND
#define IDI_INFORMATION     IDI_ASTERISK

QP_EXTERN_C_BEGIN

/* Shows a modal message box and blocks until it is closed. Without a display, or when the
   control interface asked for silence (tests), the box is only recorded and the call answers
   at once with the control interface's scripted answer (IDOK by default). */
QPLATAPI int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

/* ---- Window classes ------------------------------------------------------------------------
   Classes belong to the module handle they were registered with (null: the executable). Names
   compare without regard to case. A class registered with CS_GLOBALCLASS is found for every
   module. */
QPLATAPI ATOM WINAPI RegisterClassA(const WNDCLASSA* lpWndClass);
QPLATAPI ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* lpWndClass);
/* On Windows this fails while a window of the class exists, with ERROR_CLASS_HAS_WINDOWS, so
   destroy the windows first. A module must do this before it is unloaded, or the class keeps a
   pointer to a procedure that is gone. */
QPLATAPI BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance);
QPLATAPI BOOL WINAPI GetClassInfoA(HINSTANCE hInstance, LPCSTR lpClassName, LPWNDCLASSA lpWndClass);
QPLATAPI BOOL WINAPI GetClassInfoExA(HINSTANCE hInstance, LPCSTR lpszClass, LPWNDCLASSEXA lpwcx);
/* nMaxCount includes the terminating null; a longer name is cut to fit. */
QPLATAPI int WINAPI GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount);

/* ---- Windows ------------------------------------------------------------------------------- */
QPLATAPI HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName,
                                     DWORD dwStyle, int X, int Y, int nWidth, int nHeight,
                                     HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                                     LPVOID lpParam);
/* A macro that supplies 0 as the extended style; being function-like, it leaves a plain use of the
   name CreateWindowA untouched. */
#define CreateWindowA(className, windowName, style, x, y, w, h, parent, menu, instance, param) \
    CreateWindowExA(0L, className, windowName, style, x, y, w, h, parent, menu, instance, param)
/* Sends WM_DESTROY and WM_NCDESTROY to the procedure before returning and takes child windows with
   it, so their handles are dead afterwards. */
QPLATAPI BOOL WINAPI DestroyWindow(HWND hWnd);
QPLATAPI BOOL WINAPI IsWindow(HWND hWnd);
QPLATAPI BOOL WINAPI IsWindowVisible(HWND hWnd);
QPLATAPI BOOL WINAPI IsWindowEnabled(HWND hWnd);
/* Answers the earlier state, not success: non-zero when the window was disabled before the call. */
QPLATAPI BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable);
QPLATAPI BOOL WINAPI IsIconic(HWND hWnd);
QPLATAPI BOOL WINAPI IsZoomed(HWND hWnd);
QPLATAPI BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd);
QPLATAPI HWND WINAPI GetParent(HWND hWnd);
QPLATAPI HWND WINAPI GetAncestor(HWND hwnd, UINT gaFlags);
QPLATAPI HWND WINAPI GetWindow(HWND hWnd, UINT uCmd);
QPLATAPI HWND WINAPI GetDesktopWindow(void);
QPLATAPI int WINAPI GetDlgCtrlID(HWND hWnd);
/* Answers whether the window was visible before, so 0 is the normal result of the first show and
   not an error. */
QPLATAPI BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow);
/* Sends WM_PAINT straight to the procedure, ahead of queued messages, and does nothing when no
   part is invalid. */
QPLATAPI BOOL WINAPI UpdateWindow(HWND hWnd);
QPLATAPI BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy,
                                  UINT uFlags);
QPLATAPI BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
/* Left and top are 0, since the rectangle is in client coordinates; GetWindowRect answers screen
   coordinates and includes the frame. */
QPLATAPI BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect);
QPLATAPI BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect);
/* Turns a wanted client rectangle into the window rectangle for that style. Left and top may
   become negative, so create the window with right - left and bottom - top: starting from 0, 0,
   640, 480, passing right alone would lose the left border's width. */
QPLATAPI BOOL WINAPI AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu);
QPLATAPI BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle);
QPLATAPI BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint);
QPLATAPI BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint);
QPLATAPI HWND WINAPI WindowFromPoint(POINT Point);
QPLATAPI BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString);
QPLATAPI int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount);
/* Does not count the terminating null, so a buffer for GetWindowTextA needs one more character. */
QPLATAPI int WINAPI GetWindowTextLengthA(HWND hWnd);
QPLATAPI LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex);
/* Answers the previous value, which the caller needs when replacing GWLP_WNDPROC in order to pass
   messages on. A result of 0 can mean either failure or an earlier value of 0. */
QPLATAPI LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
QPLATAPI LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex);
QPLATAPI LONG WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong);

/* ---- Messages -------------------------------------------------------------------------------
   One queue for the process's (one) user-interface thread. Retrieval order: posted messages,
   then WM_QUIT once PostQuitMessage was called, then input (keyboard, mouse, activation from
   the display or the control interface), then WM_PAINT for windows with an invalid region. */
QPLATAPI BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                                  UINT wRemoveMsg);
/* Blocks until a message matches and answers 0 for WM_QUIT. BOOL is an int and Windows uses -1 for
   an error, so the loop should test > 0 rather than non-zero. Both filter values at 0 let every
   message number through. */
QPLATAPI BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
QPLATAPI BOOL WINAPI WaitMessage(void);
/* Call this before DispatchMessageA: it leaves the key message unchanged and queues the character
   message that belongs to it. */
QPLATAPI BOOL WINAPI TranslateMessage(const MSG* lpMsg);
QPLATAPI LRESULT WINAPI DispatchMessageA(const MSG* lpMsg);
/* Returns at once, before the message is handled, so lParam must not point to the caller's local
   data. SendMessageA returns after the procedure has answered, which makes such a pointer valid. */
QPLATAPI BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
QPLATAPI LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
/* Returns immediately and leaves the loop running: messages already posted are retrieved before
   WM_QUIT. It is normally called from the main window's WM_DESTROY handler. */
QPLATAPI void WINAPI PostQuitMessage(int nExitCode);
QPLATAPI LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
/* Passes a message to the procedure that SetWindowLongPtrA replaced. Calling SendMessageA there
   would enter the new procedure again and recurse. */
QPLATAPI LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam,
                                        LPARAM lParam);
QPLATAPI LONG WINAPI GetMessageTime(void);
/* Packs the cursor position like a mouse message's lParam, so cast both words to short; the
   coordinates are screen ones. */
QPLATAPI DWORD WINAPI GetMessagePos(void);

/* ---- Painting ---------------------------------------------------------------------------- */
QPLATAPI BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
/* A null rectangle stands for the whole client area, here as in InvalidateRect. */
QPLATAPI BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect);
QPLATAPI BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
/* Validates the update region, which is what stops further WM_PAINT messages. Pair it with
   EndPaint, and use it for WM_PAINT alone; elsewhere GetDC with ReleaseDC applies. */
QPLATAPI HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
QPLATAPI BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
QPLATAPI HDC WINAPI GetDC(HWND hWnd);
QPLATAPI int WINAPI ReleaseDC(HWND hWnd, HDC hDC);

/* ---- Focus and activation ---------------------------------------------------------------- */
QPLATAPI HWND WINAPI GetForegroundWindow(void);
/* Three states are involved: the foreground window is system-wide, the active window is this
   thread's top-level window, and the focus is the window, often a child, that gets the keys. */
QPLATAPI BOOL WINAPI SetForegroundWindow(HWND hWnd);
QPLATAPI HWND WINAPI GetActiveWindow(void);
QPLATAPI HWND WINAPI SetActiveWindow(HWND hWnd);
QPLATAPI HWND WINAPI GetFocus(void);
QPLATAPI HWND WINAPI SetFocus(HWND hWnd);
QPLATAPI HWND WINAPI GetCapture(void);
/* Sends mouse input to this window even outside its area, which keeps a drag going. Release it on
   button-up, and handle WM_CAPTURECHANGED, since capture can also be taken away. */
QPLATAPI HWND WINAPI SetCapture(HWND hWnd);
QPLATAPI BOOL WINAPI ReleaseCapture(void);

/* ---- Keyboard, mouse and cursor ------------------------------------------------------------
   GetAsyncKeyState: bit 15 while the key is down, bit 0 when it went down since the previous
   call. GetKeyState: the state as of the messages retrieved so far, bit 0 the toggle state. */
QPLATAPI SHORT WINAPI GetAsyncKeyState(int vKey);
/* The result is signed, so "down" can be tested as < 0 or with & 0x8000; comparing with 1 or TRUE
   fails. A held key with its toggle on gives 0x8001, which is -32767. */
QPLATAPI SHORT WINAPI GetKeyState(int nVirtKey);
/* Fills 256 bytes, one per virtual key, so the buffer must be that large. Here "down" is bit 0x80
   of the byte, not 0x8000. */
QPLATAPI BOOL WINAPI GetKeyboardState(PBYTE lpKeyState);
QPLATAPI UINT WINAPI GetDoubleClickTime(void);
QPLATAPI HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName);
QPLATAPI HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName);
/* Lasts until the next WM_SETCURSOR, whose default handling restores the class cursor; a lasting
   change is made by handling that message. A null cursor hides the pointer. */
QPLATAPI HCURSOR WINAPI SetCursor(HCURSOR hCursor);
QPLATAPI HCURSOR WINAPI GetCursor(void);
/* Changes a counter and shows the pointer while it is 0 or more, so calls must balance: two calls
   with FALSE need two with TRUE. */
QPLATAPI int WINAPI ShowCursor(BOOL bShow);
QPLATAPI BOOL WINAPI GetCursorPos(LPPOINT lpPoint);
QPLATAPI BOOL WINAPI SetCursorPos(int X, int Y);
/* The rectangle is in screen coordinates, and null frees the cursor again. */
QPLATAPI BOOL WINAPI ClipCursor(const RECT* lpRect);
QPLATAPI BOOL WINAPI GetClipCursor(LPRECT lpRect);

/* ---- System metrics and colours ------------------------------------------------------------ */
QPLATAPI int WINAPI GetSystemMetrics(int nIndex);
QPLATAPI DWORD WINAPI GetSysColor(int nIndex);

QP_EXTERN_C_END

/* ==== Dialogs and their controls (dialog*.cpp) ===============================================
   Modal dialogs built from a dialog template in the resources of a module (DIALOG, not
   DIALOGEX), with the list-box and button controls they hold. */
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

#pragma pack(push, 2)
/* The binary dialog template as the resource compiler writes it: this header, then menu,
   class and title (each 0x0000, 0xFFFF + ordinal, or a UTF-16 string), with DS_SETFONT the
   point size and the UTF-16 face name, then the items, each DWORD-aligned. */
typedef struct
{
    /* Packing of 2 makes this header 18 bytes long; default alignment would pad it to 20 and shift
       what follows. The strings behind it hold 16-bit units while WCHAR is 32 bits here, so they
       cannot be read through a WCHAR pointer. */
    DWORD style;
    DWORD dwExtendedStyle;
    WORD  cdit; /* number of items */
    /* Position and size are in dialog units, a quarter of the average character width and an
       eighth of the character height. With base units of 6 by 13, a width of 200 becomes 300
       pixels and a height of 80 becomes 130. */
    short x;
    short y;
    short cx;
    short cy;
} DLGTEMPLATE, *LPDLGTEMPLATEA;
typedef const DLGTEMPLATE* LPCDLGTEMPLATEA;
/* One item: this header, then class (0xFFFF + atom of a predefined class, or a string), title
   (string or 0xFFFF + ordinal) and a WORD count of creation data bytes that follow. */
typedef struct
{
    DWORD style;
    DWORD dwExtendedStyle;
    /* Dialog units again, measured from the dialog's client area. */
    short x;
    short y;
    short cx;
    short cy;
    /* Just 16 bits, so an id written as -1 in the resource is stored as 0xFFFF. */
    WORD  id;
} DLGITEMTEMPLATE;
#pragma pack(pop)

/* Dialog styles */
#define DS_ABSALIGN         0x01L
#define DS_SYSMODAL         0x02L
#define DS_LOCALEDIT        0x20L
/* Decides how the template is parsed: the point size and face name follow the title just when this
   bit is set. DS_SHELLFONT (0x48) includes it. */
#define DS_SETFONT          0x40L
#define DS_MODALFRAME       0x80L
#define DS_NOIDLEMSG        0x100L
#define DS_SETFOREGROUND    0x200L
#define DS_3DLOOK           0x0004L
#define DS_FIXEDSYS         0x0008L
#define DS_NOFAILCREATE     0x0010L
#define DS_CONTROL          0x0400L
#define DS_CENTER           0x0800L
#define DS_CENTERMOUSE      0x1000L
#define DS_CONTEXTHELP      0x2000L
#define DS_SHELLFONT        (DS_SETFONT | DS_FIXEDSYS)

/* Window data of a dialog (GetWindowLongPtrA) */
#define DWLP_MSGRESULT      0
/* The offsets come from the x86-64 sizes: the message result is at 0, the dialog procedure at 8
   and the user value at 16. Literal 32-bit offsets of 4 and 8 would hit the wrong fields. */
#define DWLP_DLGPROC        (DWLP_MSGRESULT + sizeof(LRESULT))
#define DWLP_USER           (DWLP_DLGPROC + sizeof(DLGPROC))
#define DLGWINDOWEXTRA      30

/* WM_GETDLGCODE answers */
#define DLGC_WANTARROWS     0x0001
#define DLGC_WANTTAB        0x0002
#define DLGC_WANTALLKEYS    0x0004
#define DLGC_WANTMESSAGE    0x0004
#define DLGC_HASSETSEL      0x0008
#define DLGC_DEFPUSHBUTTON  0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON    0x0040
#define DLGC_WANTCHARS      0x0080
#define DLGC_STATIC         0x0100
#define DLGC_BUTTON         0x2000

#define DM_GETDEFID         (WM_USER + 0)
#define DM_SETDEFID         (WM_USER + 1)
/* Marks a valid answer to DM_GETDEFID: the high word holds this value and the low word the id, so
   a default button IDOK is answered as 0x534B0001. */
#define DC_HASDEFID         0x534B

/* Button styles, messages and notifications */
#define BS_PUSHBUTTON       0x00000000L
/* The button kind is a number in the low four bits; compare after masking with BS_TYPEMASK.
   BS_AUTORADIOBUTTON (9) shares a bit with BS_DEFPUSHBUTTON (1) without being one. */
#define BS_DEFPUSHBUTTON    0x00000001L
#define BS_CHECKBOX         0x00000002L
/* The AUTO kinds change their own check state on a click; the plain ones just notify, and the
   dialog must send BM_SETCHECK. */
#define BS_AUTOCHECKBOX     0x00000003L
#define BS_RADIOBUTTON      0x00000004L
#define BS_3STATE           0x00000005L
#define BS_AUTO3STATE       0x00000006L
#define BS_GROUPBOX         0x00000007L
#define BS_USERBUTTON       0x00000008L
#define BS_AUTORADIOBUTTON  0x00000009L
#define BS_OWNERDRAW        0x0000000BL
#define BS_TYPEMASK         0x0000000FL
#define BS_LEFTTEXT         0x00000020L
#define BS_TEXT             0x00000000L
#define BS_LEFT             0x00000100L
#define BS_RIGHT            0x00000200L
/* BS_LEFT and BS_RIGHT together, as BS_VCENTER is BS_TOP and BS_BOTTOM, so a single-bit test
   cannot tell centring from either side. */
#define BS_CENTER           0x00000300L
#define BS_TOP              0x00000400L
#define BS_BOTTOM           0x00000800L
#define BS_VCENTER          0x00000C00L
#define BS_PUSHLIKE         0x00001000L
#define BS_MULTILINE        0x00002000L
#define BS_NOTIFY           0x00004000L
#define BS_FLAT             0x00008000L
#define BN_CLICKED          0
#define BN_DOUBLECLICKED    5
#define BM_GETCHECK         0x00F0
#define BM_SETCHECK         0x00F1
#define BM_GETSTATE         0x00F2
#define BM_SETSTATE         0x00F3
#define BM_SETSTYLE         0x00F4
#define BM_CLICK            0x00F5

/* List-box styles, messages, notifications and answers */
#define LBS_NOTIFY            0x0001L
/* With sorting, a new item may land anywhere, so use the index that LB_ADDSTRING answers rather
   than the previous count. LB_INSERTSTRING does not sort. */
#define LBS_SORT              0x0002L
#define LBS_NOREDRAW          0x0004L
#define LBS_MULTIPLESEL       0x0008L
#define LBS_OWNERDRAWFIXED    0x0010L
#define LBS_OWNERDRAWVARIABLE 0x0020L
#define LBS_HASSTRINGS        0x0040L
#define LBS_USETABSTOPS       0x0080L
#define LBS_NOINTEGRALHEIGHT  0x0100L
#define LBS_MULTICOLUMN       0x0200L
#define LBS_WANTKEYBOARDINPUT 0x0400L
#define LBS_EXTENDEDSEL       0x0800L
#define LBS_DISABLENOSCROLL   0x1000L
#define LBS_NODATA            0x2000L
#define LBS_NOSEL             0x4000L
#define LBS_COMBOBOX          0x8000L
/* Mixes list-box bits with window styles from the high word, giving 0x00A00003. */
#define LBS_STANDARD          (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

#define LB_ADDSTRING          0x0180
#define LB_INSERTSTRING       0x0181
#define LB_DELETESTRING       0x0182
#define LB_RESETCONTENT       0x0184
#define LB_SETSEL             0x0185
/* An index of -1 clears the selection and answers LB_ERR although nothing failed. The list box
   sends no LBN_SELCHANGE for it, so the caller updates dependent controls itself. */
#define LB_SETCURSEL          0x0186
#define LB_GETSEL             0x0187
#define LB_GETCURSEL          0x0188
/* Takes no buffer size, so ask LB_GETTEXTLEN first and provide one character more for the
   terminating null. */
#define LB_GETTEXT            0x0189
#define LB_GETTEXTLEN         0x018A
#define LB_GETCOUNT           0x018B
#define LB_SELECTSTRING       0x018C
#define LB_GETTOPINDEX        0x018E
/* Matches the beginning of an item, while LB_FINDSTRINGEXACT compares the whole text. The search
   starts after the index in wParam, so -1 searches from the first item. */
#define LB_FINDSTRING         0x018F
#define LB_SETTOPINDEX        0x0197
#define LB_GETITEMRECT        0x0198
#define LB_GETITEMDATA        0x0199
#define LB_SETITEMDATA        0x019A
#define LB_SETITEMHEIGHT      0x01A0
#define LB_GETITEMHEIGHT      0x01A1
#define LB_FINDSTRINGEXACT    0x01A2

/* Negative, but delivered in the high word of wParam, where it reads 0xFFFE until cast to short. */
#define LBN_ERRSPACE          (-2)
#define LBN_SELCHANGE         1
#define LBN_DBLCLK            2
#define LBN_SELCANCEL         3
#define LBN_SETFOCUS          4
#define LBN_KILLFOCUS         5

#define LB_OKAY               0
/* Test index answers against this and not against 0, because 0 is the first item as well as
   LB_OKAY. */
#define LB_ERR                (-1)
#define LB_ERRSPACE           (-2)

/* Atoms of the predefined control classes in a dialog template */
#define QP_DLGCLASS_BUTTON    0x0080
#define QP_DLGCLASS_EDIT      0x0081
#define QP_DLGCLASS_STATIC    0x0082
#define QP_DLGCLASS_LISTBOX   0x0083
#define QP_DLGCLASS_SCROLLBAR 0x0084
#define QP_DLGCLASS_COMBOBOX  0x0085

/* The resource type of dialog templates */
#define RT_DIALOG             MAKEINTRESOURCEA(5)

QP_EXTERN_C_BEGIN

/* Runs a modal dialog from the template named lpTemplateName in the resources of the module
   hInstance, with hWndParent as owner, and answers the value given to EndDialog; -1 when the
   module has no such template or the dialog cannot be created. The dialog procedure first gets
   WM_INITDIALOG with dwInitParam. Enter sends WM_COMMAND IDOK (or the default button's id),
   Escape WM_COMMAND IDCANCEL. Without a display, or when the control interface has a script
   queued, the user's part comes from the control interface (platctl.h, Dialogs). */
QPLATAPI INT_PTR WINAPI DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName,
                                        HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam);
/* Takes the template from memory instead of looking it up in a module; the other arguments work as
   in DialogBoxParamA. */
QPLATAPI INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA hDialogTemplate,
                                                HWND hWndParent, DLGPROC lpDialogFunc,
                                                LPARAM dwInitParam);
#define DialogBoxA(instance, name, parent, proc) DialogBoxParamA(instance, name, parent, proc, 0L)
/* Records the result and marks the dialog for closing; the dialog procedure still runs to its end.
   A dialog from DialogBoxParamA is ended with this, not with DestroyWindow. Avoid -1 as a result,
   since the caller reads it as a failed start. */
QPLATAPI BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult);
QPLATAPI HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem);
QPLATAPI BOOL WINAPI SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
/* cchMax counts the terminating null, and longer text is cut. */
QPLATAPI UINT WINAPI GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax);
QPLATAPI LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam,
                                            LPARAM lParam);
/* Converts the rectangle in place from dialog units to pixels, using the font of this dialog;
   GetDialogBaseUnits refers to the system font and can give other numbers. */
QPLATAPI BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect);
QPLATAPI LONG WINAPI GetDialogBaseUnits(void);
/* For window procedures of private dialog classes. A DLGPROC answers FALSE to get default
   handling; calling this from there would lead back into the same DLGPROC. */
QPLATAPI LRESULT WINAPI DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam);
/* A non-zero answer means the message has been dealt with, so the loop must skip TranslateMessage
   and DispatchMessageA for it, or the key would act twice. */
QPLATAPI BOOL WINAPI IsDialogMessageA(HWND hDlg, LPMSG lpMsg);

QP_EXTERN_C_END

#endif
