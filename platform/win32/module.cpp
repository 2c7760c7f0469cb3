// Module handles: GetModuleHandleA, GetModuleFileNameA and ModuleHandleOf. A module is a file
// the dynamic loader has mapped (the executable or a shared library); its handle is the address
// its first byte is loaded at, as a Windows module handle is its image base.
#include "window_private.h"

#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
struct Module
{
    uintptr_t   base;  // the handle
    std::string path;  // as loaded; the executable's from /proc/self/exe
    std::vector<std::pair<uintptr_t, uintptr_t>> ranges; // loaded segments [begin, end)
};

std::string ExecutablePath()
{
    char    buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return std::string();
    buf[n] = '\0';
    return std::string(buf);
}

int Collect(struct dl_phdr_info* info, size_t, void* data)
{
    auto*  modules = static_cast<std::vector<Module>*>(data);
    Module m;
    m.base = 0;
    bool first = true;
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD)
            continue;
        uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
        m.ranges.emplace_back(begin, begin + ph.p_memsz);
        if (first)
        {
            const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
            m.base = begin & ~(page - 1);
            first = false;
        }
    }
    if (m.ranges.empty())
        return 0;
    const char* name = info->dlpi_name;
    if (modules->empty() && (!name || !*name))
        m.path = ExecutablePath(); // the first object is the program itself
    else if (name && *name)
        m.path = name;
    else
        return 0;
    modules->push_back(std::move(m));
    return 0;
}

std::vector<Module> Modules()
{
    std::vector<Module> modules;
    dl_iterate_phdr(&Collect, &modules);
    return modules;
}

// What a module name comes down to for comparing: the file name without directory, without
// a "lib" prefix and without ".so" (with version), ".dll" or ".exe", in lower case. So
// "libqpwin32.so.1", "libqpwin32.so", "qpwin32" and "QPWIN32.DLL" all name one module.
std::string Key(const std::string& name)
{
    std::string s = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    for (char& c : s)
        c = (char)std::tolower((unsigned char)c);
    for (const char* ext : {".dll", ".exe"})
    {
        size_t n = std::strlen(ext);
        if (s.size() > n && s.compare(s.size() - n, n, ext) == 0)
            s.resize(s.size() - n);
    }
    size_t so = s.find(".so");
    while (so != std::string::npos)
    {
        if (so + 3 == s.size() || s[so + 3] == '.')
        {
            s.resize(so);
            break;
        }
        so = s.find(".so", so + 1);
    }
    if (s.size() > 3 && s.compare(0, 3, "lib") == 0)
        s.erase(0, 3);
    return s;
}

std::string Canonical(const std::string& path)
{
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) ? std::string(buf) : path;
}
} // namespace

namespace qp
{
HMODULE ModuleHandleOf(const void* addressInModule)
{
    const uintptr_t a = (uintptr_t)addressInModule;
    for (const Module& m : Modules())
        for (const auto& r : m.ranges)
            if (a >= r.first && a < r.second)
                return (HMODULE)m.base;
    return nullptr;
}
} // namespace qp

extern "C" {

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName)
{
    std::vector<Module> modules = Modules();
    if (!lpModuleName)
    {
        if (modules.empty())
            return qp::win::Fail(ERROR_MOD_NOT_FOUND, (HMODULE) nullptr);
        return (HMODULE)modules.front().base;
    }
    const std::string name = lpModuleName;
    if (name.empty())
        return qp::win::Fail(ERROR_MOD_NOT_FOUND, (HMODULE) nullptr);
    if (name.find('/') != std::string::npos)
    {
        // A path names one file: compare the files themselves.
        const std::string wanted = Canonical(name);
        for (const Module& m : modules)
            if (Canonical(m.path) == wanted)
                return (HMODULE)m.base;
        return qp::win::Fail(ERROR_MOD_NOT_FOUND, (HMODULE) nullptr);
    }
    const std::string key = Key(name);
    if (!key.empty())
        for (const Module& m : modules)
            if (Key(m.path) == key)
                return (HMODULE)m.base;
    return qp::win::Fail(ERROR_MOD_NOT_FOUND, (HMODULE) nullptr);
}

DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize)
{
    std::vector<Module> modules = Modules();
    const Module*       found = nullptr;
    if (!hModule)
        found = modules.empty() ? nullptr : &modules.front();
    else
        for (const Module& m : modules)
            if (m.base == (uintptr_t)hModule)
                found = &m;
    if (!found)
        return qp::win::Fail(ERROR_MOD_NOT_FOUND, (DWORD)0);
    if (!lpFilename || nSize == 0)
        return qp::win::Fail(ERROR_INSUFFICIENT_BUFFER, (DWORD)0);
    const std::string path = Canonical(found->path);
    if (path.size() + 1 > nSize)
    {
        // Truncated and terminated, as current Windows does; the answer is the buffer size.
        std::memcpy(lpFilename, path.data(), nSize - 1);
        lpFilename[nSize - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    std::memcpy(lpFilename, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return (DWORD)path.size();
}

} // extern "C"
