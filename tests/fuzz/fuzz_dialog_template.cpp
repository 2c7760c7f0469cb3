// libFuzzer target for the dialog manager's template reader: any byte string registered as a
// dialog resource must either be refused (DialogBoxParamA answers -1) or build a dialog that
// the default answer (Enter) runs to its end, never reading outside the resource's bytes.
#include <platctl.h>
#include <windows.h>

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <vector>

namespace
{
INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK)
    {
        EndDialog(dialog, 1);
        return TRUE;
    }
    return FALSE;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool once = [] {
        setenv("QUARN_HEADLESS", "1", 1);
        return true;
    }();
    (void)once;
    HMODULE module = GetModuleHandleA(nullptr);
    // The bytes in a buffer of their own size: reading past them is what the sanitizer catches.
    platctl::RegisterResource(module, RT_DIALOG, "FUZZ", std::vector<unsigned char>(data, data + size));
    platctl::QueueDialogScript({platctl::PressKey(VK_RETURN), platctl::PressKey(VK_TAB),
                                platctl::SelectEntry(0), platctl::PressKey(VK_RETURN)});
    INT_PTR result = DialogBoxParamA(module, "FUZZ", nullptr, Proc, 0);
    if (result != -1 && result != 1)
        __builtin_trap();
    platctl::ResetAll();
    return 0;
}
