// libFuzzer target for the dialog manager's template reader (platform/win32/dialog_template.cpp,
// compiled into this target so the sanitizers see it): any byte string is either refused or
// read into a template whose items all name a class, and nothing is read outside the bytes.
#include "win32/dialog_private.h"

#include <stddef.h>
#include <stdint.h>

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A buffer of exactly the input's size: one byte too far is a sanitizer report.
    std::vector<uint8_t> bytes(data, data + size);
    qp::dlg::Template    t;
    if (!qp::dlg::ParseTemplate(bytes.data(), bytes.size(), t))
        return 0;
    if (t.items.size() > 1000)
        __builtin_trap();
    for (const qp::dlg::TemplateItem& item : t.items)
    {
        if (item.className.empty())
            __builtin_trap();
    }
    return 0;
}
