// What the sources of qD3DManager share among themselves (not installed): the settings record,
// the default confirmation, the mode rule used by both the enumeration and Reset, the texts of
// the depth/stencil formats and the three procedures of the selection dialog.
#ifndef QD3DMANAGER_INTERNAL_H
#define QD3DMANAGER_INTERNAL_H

#include "d3d/qd3dmanager.h"

// The one process-wide settings record, made by Init and freed by the owning Shutdown.
extern qD3DSettings_tag* pD3DSettings;

// The confirmation Init installs when the game passes none: accepts everything.
bool AcceptDeviceDefault(D3DCAPS8* caps, DWORD behavior, D3DFORMAT format);

// The mode rule: the first mode of exactly width x height in the colour family of bits (below
// 24 the 16-bit formats, from 24 on the true-colour ones), else the last mode of that size,
// else current. Answers the index.
DWORD qChooseMode(const qDeviceInfo_tag& device, DWORD width, DWORD height, DWORD bits,
                  DWORD current);

// "24/8 Bit Depth/Stencil Buffer" and its siblings; "" for any other format.
const char* qDepthStencilText(D3DFORMAT format);

// Appends src to the text in dst, cut so that dst (size bytes) stays terminated: adapter texts
// may be longer than the records that take them.
void qAppendBounded(char* dst, size_t size, const char* src);

// Composes "Mode: %dx%d 16 Bit " and the depth/stencil text of mode into out (bounded).
void qFormatModeDesc(char* out, size_t size, const qModeInfo_tag& mode);

// Dialog procedures of the three selection runs; the block arrives as the init parameter.
INT_PTR CALLBACK SelectAdapterDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SelectDeviceDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SelectModeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Control ids of DEVICESELECTDLG.
enum
{
    qIDC_SELECT_FRAME = 1000,
    qIDC_SELECT_LIST = 1001
};

#endif
