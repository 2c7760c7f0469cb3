// qD3DManager, selection dialog: the procedures of the three runs of DEVICESELECTDLG (adapter,
// device type, display mode). Each fills the list from the enumeration block, preselects the
// first entry and writes the confirmed index back into the block when OK is pressed.
#include "d3d/qd3dmanager.h"
#include "d3d/qd3dmanager_internal.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// One dialog at a time: the procedures keep the block of the run in progress.
qDeviceList_tag* s_pAdapterList = nullptr;
qDeviceList_tag* s_pDeviceList = nullptr;
qDeviceList_tag* s_pModeList = nullptr;
qDeviceInfo_tag* s_pModeDevice = nullptr;

const char kFrameText[] = "Auswahl der Grafikkarte";

// Deletes every entry of the list; false when a list message fails.
bool EmptyListBox(HWND list)
{
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    if (count == LB_ERR)
        return false;
    for (LRESULT i = 0; i < count; ++i)
    {
        // Entries that carry a heap block own it; the ones made here carry none.
        LRESULT data = SendMessageA(list, LB_GETITEMDATA, 0, 0);
        if (data != LB_ERR && data != 0)
            free((void*)data);
        if (SendMessageA(list, LB_DELETESTRING, 0, 0) == LB_ERR)
            return false;
    }
    return true;
}

// WM_INITDIALOG of every run: frame text, the entries, the first one selected.
template <class Fill> INT_PTR InitList(HWND dialog, Fill fill)
{
    SetDlgItemTextA(dialog, qIDC_SELECT_FRAME, kFrameText);
    HWND list = GetDlgItem(dialog, qIDC_SELECT_LIST);
    if (!fill(list))
        return FALSE;
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    return TRUE;
}

bool AddEntry(HWND list, const char* text)
{
    return SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)text) != LB_ERR;
}

// WM_COMMAND of every run: OK stores the selection, empties the list and ends the dialog.
// Everything else (Escape's IDCANCEL, list notifications) is answered and ignored: the
// dialog offers no way out without a choice.
INT_PTR Command(HWND dialog, WPARAM wParam, DWORD* choice)
{
    if (LOWORD(wParam) != IDOK)
        return TRUE;
    HWND    list = GetDlgItem(dialog, qIDC_SELECT_LIST);
    LRESULT selection = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (selection != LB_ERR && choice)
        *choice = (DWORD)selection;
    EmptyListBox(list);
    EndDialog(dialog, 0);
    return TRUE;
}
} // namespace

INT_PTR CALLBACK SelectAdapterDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_INITDIALOG:
        s_pAdapterList = (qDeviceList_tag*)lParam;
        return InitList(dialog,
                        [](HWND list)
                        {
                            if (!s_pAdapterList)
                                return false;
                            for (DWORD i = 0; i < s_pAdapterList->dwNumAdapters; ++i)
                            {
                                char text[MAX_DEVICE_IDENTIFIER_STRING + 1];
                                snprintf(text, sizeof(text), "%s",
                                         s_pAdapterList->aAdapters[i].Identifier.Description);
                                if (!AddEntry(list, text))
                                    return false;
                            }
                            return true;
                        });
    case WM_COMMAND:
        return Command(dialog, wParam,
                       s_pAdapterList ? &s_pAdapterList->dwCurrentAdapter : nullptr);
    }
    return FALSE;
}

INT_PTR CALLBACK SelectDeviceDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_INITDIALOG:
        s_pDeviceList = (qDeviceList_tag*)lParam;
        return InitList(dialog,
                        [](HWND list)
                        {
                            if (!s_pDeviceList ||
                                s_pDeviceList->dwCurrentAdapter >= s_pDeviceList->dwNumAdapters)
                                return false;
                            const qAdapterInfo_tag& adapter =
                                s_pDeviceList->aAdapters[s_pDeviceList->dwCurrentAdapter];
                            for (DWORD i = 0; i < adapter.dwNumDevices; ++i)
                            {
                                const qDeviceInfo_tag& device = adapter.aDevices[i];
                                const DWORD            caps = device.Caps.DevCaps;
                                char                   text[64];
                                snprintf(text, sizeof(text), "%s: %s%s", device.szDesc,
                                         (caps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) ? " Hardware T&L"
                                                                                 : "",
                                         ((caps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) &&
                                          (caps & D3DDEVCAPS_PUREDEVICE))
                                             ? " Exklusiv"
                                             : "");
                                if (!AddEntry(list, text))
                                    return false;
                            }
                            return true;
                        });
    case WM_COMMAND:
    {
        DWORD* choice = nullptr;
        if (s_pDeviceList && s_pDeviceList->dwCurrentAdapter < s_pDeviceList->dwNumAdapters)
            choice = &s_pDeviceList->aAdapters[s_pDeviceList->dwCurrentAdapter].dwCurrentDevice;
        return Command(dialog, wParam, choice);
    }
    }
    return FALSE;
}

INT_PTR CALLBACK SelectModeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_INITDIALOG:
        s_pModeList = (qDeviceList_tag*)lParam;
        s_pModeDevice = nullptr;
        if (s_pModeList && s_pModeList->dwCurrentAdapter < s_pModeList->dwNumAdapters)
        {
            qAdapterInfo_tag& adapter = s_pModeList->aAdapters[s_pModeList->dwCurrentAdapter];
            if (adapter.dwCurrentDevice < adapter.dwNumDevices)
                s_pModeDevice = &adapter.aDevices[adapter.dwCurrentDevice];
        }
        return InitList(dialog,
                        [](HWND list)
                        {
                            if (!s_pModeDevice)
                                return false;
                            for (DWORD i = 0; i < s_pModeDevice->dwNumModes; ++i)
                            {
                                // The format is not shown: a size offered in several formats
                                // appears once per format, higher format numbers first.
                                char text[32];
                                snprintf(text, sizeof(text), "%dx%d",
                                         (int)s_pModeDevice->aModes[i].dwWidth,
                                         (int)s_pModeDevice->aModes[i].dwHeight);
                                if (!AddEntry(list, text))
                                    return false;
                            }
                            return true;
                        });
    case WM_COMMAND:
        return Command(dialog, wParam, s_pModeDevice ? &s_pModeDevice->dwCurrentMode : nullptr);
    }
    return FALSE;
}
