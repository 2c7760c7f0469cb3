// Resources of modules, the Windows way on Linux: a module carries its resources in the table
// it exports as QUARNENG_RESOURCES (qpresources.h), found through its module handle (the file
// behind the handle, asked with dlsym). Tests may also register resources for a module handle
// through the control interface; those come first.
#include "dialog_private.h"

#include <qpresources.h>

#include <dlfcn.h>
#include <strings.h>

#include <mutex>

namespace qp
{
namespace dlg
{

namespace
{
struct Registered
{
    HMODULE                    module;
    std::string                type; // "#5" or a name, as ResourceName gives it
    std::string                name;
    std::vector<unsigned char> data;
};

std::mutex              g_lock;
std::vector<Registered> g_registered;

bool SameName(LPCSTR a, LPCSTR b)
{
    if (IS_INTRESOURCE(a) || IS_INTRESOURCE(b))
        return IS_INTRESOURCE(a) && IS_INTRESOURCE(b) &&
               LOWORD((ULONG_PTR)a) == LOWORD((ULONG_PTR)b);
    return strcasecmp(a, b) == 0; // resource names compare without case, as on Windows
}

// The table a module exports, or null. The symbol is looked up in that very file: dlsym on a
// library's handle may also find the symbol of one of its dependencies, so the address must lie
// in the module itself.
const QP_RESOURCE* ModuleTable(HMODULE module)
{
    void* handle = nullptr;
    if (module == GetModuleHandleA(nullptr))
        handle = dlopen(nullptr, RTLD_LAZY);
    else
    {
        char  path[4096];
        DWORD n = GetModuleFileNameA(module, path, sizeof(path));
        if (n == 0 || n >= sizeof(path))
            return nullptr;
        handle = dlopen(path, RTLD_LAZY | RTLD_NOLOAD);
    }
    if (!handle)
        return nullptr;
    const QP_RESOURCE* table = (const QP_RESOURCE*)dlsym(handle, QP_RESOURCE_TABLE_SYMBOL);
    if (table && ModuleHandleOf(table) != module)
        table = nullptr;
    // Closing our reference keeps the module loaded: it was loaded before we asked (NOLOAD).
    dlclose(handle);
    return table;
}
} // namespace

std::string ResourceName(LPCSTR name)
{
    if (!name)
        return std::string();
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(LOWORD((ULONG_PTR)name));
    return name;
}

bool FindModuleResource(HMODULE module, LPCSTR type, LPCSTR name, const void** data, DWORD* size)
{
    if (!name || !type)
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    if (!module)
        module = GetModuleHandleA(nullptr);
    {
        std::lock_guard<std::mutex> l(g_lock);
        const std::string           t = ResourceName(type);
        const std::string           n = ResourceName(name);
        for (const Registered& r : g_registered)
        {
            if (r.module == module && strcasecmp(r.type.c_str(), t.c_str()) == 0 &&
                strcasecmp(r.name.c_str(), n.c_str()) == 0)
            {
                *data = r.data.data();
                *size = (DWORD)r.data.size();
                return true;
            }
        }
    }
    const QP_RESOURCE* table = ModuleTable(module);
    if (!table)
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    for (const QP_RESOURCE* r = table; r->type; ++r)
    {
        if (SameName(r->type, type) && r->name && SameName(r->name, name) && r->data)
        {
            *data = r->data;
            *size = r->size;
            return true;
        }
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return false;
}

void ResetResources()
{
    std::lock_guard<std::mutex> l(g_lock);
    g_registered.clear();
}

} // namespace dlg
} // namespace qp

namespace platctl
{
void RegisterResource(HMODULE module, LPCSTR type, LPCSTR name,
                      const std::vector<unsigned char>& data)
{
    if (!type || !name)
        return;
    if (!module)
        module = GetModuleHandleA(nullptr);
    std::lock_guard<std::mutex> l(qp::dlg::g_lock);
    const std::string           t = qp::dlg::ResourceName(type);
    const std::string           n = qp::dlg::ResourceName(name);
    for (auto& r : qp::dlg::g_registered)
    {
        if (r.module == module && strcasecmp(r.type.c_str(), t.c_str()) == 0 &&
            strcasecmp(r.name.c_str(), n.c_str()) == 0)
        {
            r.data = data;
            return;
        }
    }
    qp::dlg::g_registered.push_back({module, t, n, data});
}
} // namespace platctl
