// Loading and unloading the engine libraries at run time: each load empties (or creates)
// "debug.txt" in the current directory of that moment, and unloading leaves it as it is.
// This suite's executables are linked so that they load no engine library at start; each
// test loads the library itself with dlopen, in its temporary directory.
#include "qtestutil.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include <string>

// The executable's own fopen, exported to the libraries it loads (see tests/CMakeLists.txt),
// so that a test can see the moment at which a library being loaded opens a file: it looks
// at the library's globals right then and forwards to the C library.
namespace
{
struct OpenWatch
{
    bool        armed = false;
    const char* library = nullptr; // the path the library was loaded by
    long        zeroOffset = -1;   // of qQuaternion::ZERO and IDENTITY from the library's base
    long        identityOffset = -1;
    int         truncations = 0; // "debug.txt" opened for writing by the library
    double      zero[4] = {-1, -1, -1, -1};
    double      identity[4] = {-1, -1, -1, -1};
};
OpenWatch g_watch;

void Observe(const char* name, const char* mode, void* caller)
{
    if (!g_watch.armed || !name || !mode || std::strcmp(name, "debug.txt") != 0 || mode[0] != 'w')
        return;
    Dl_info info;
    if (!dladdr(caller, &info) || !info.dli_fname || std::strcmp(info.dli_fname, g_watch.library))
        return;
    if (g_watch.truncations++ == 0 && g_watch.zeroOffset >= 0)
    {
        const char* base = static_cast<const char*>(info.dli_fbase);
        std::memcpy(g_watch.zero, base + g_watch.zeroOffset, sizeof(g_watch.zero));
        std::memcpy(g_watch.identity, base + g_watch.identityOffset, sizeof(g_watch.identity));
    }
}
} // namespace

extern "C" __attribute__((visibility("default"))) FILE* fopen(const char* name, const char* mode)
{
    typedef FILE* (*Open)(const char*, const char*);
    static const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "fopen"));
    Observe(name, mode, __builtin_return_address(0));
    return real(name, mode);
}

namespace
{
using qtest::FileExists;
using qtest::ReadFile;
using qtest::WriteFile;

struct Library
{
    const char* name;
    const char* path;
};

const Library kLibraries[] = {
    {"quarnengd", QUARN_LIB_DEBUG},
    {"Quarneng", QUARN_LIB_RELEASE},
};

class LibraryLoadTest : public qtest::TempDirTest
{
protected:
    void SetUp() override
    {
        qtest::TempDirTest::SetUp();
        for (const Library& lib : kLibraries)
        {
            // A library loaded at start would make a dlopen here a mere count-up.
            void* already = dlopen(lib.path, RTLD_NOW | RTLD_NOLOAD);
            if (already)
            {
                dlclose(already);
                FAIL() << lib.name << " is already loaded; this suite must load it itself";
            }
        }
    }
};

bool IsLoaded(const char* path)
{
    void* h = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (h)
        dlclose(h);
    return h != nullptr;
}

TEST_F(LibraryLoadTest, LoadingEmptiesDebugTxtAndUnloadingLeavesItUnchanged)
{
    for (const Library& lib : kLibraries)
    {
        SCOPED_TRACE(lib.name);
        WriteFile("debug.txt", "left from the last run\r\n");

        void* h = dlopen(lib.path, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(nullptr, h) << dlerror();
        EXPECT_TRUE(FileExists("debug.txt"));
        EXPECT_EQ("", ReadFile("debug.txt"));
        EXPECT_NE(nullptr, dlsym(h, "EM")); // the manager is exported as data

        WriteFile("debug.txt", "written while loaded\r\n");
        ASSERT_EQ(0, dlclose(h));
        EXPECT_FALSE(IsLoaded(lib.path)) << "the library stayed in the process";
        EXPECT_EQ("written while loaded\r\n", ReadFile("debug.txt"));
    }
}

TEST_F(LibraryLoadTest, LoadingCreatesDebugTxtAndEachLoadEmptiesItAgain)
{
    for (const Library& lib : kLibraries)
    {
        SCOPED_TRACE(lib.name);
        std::remove("debug.txt");
        for (int load = 0; load < 2; ++load)
        {
            void* h = dlopen(lib.path, RTLD_NOW | RTLD_LOCAL);
            ASSERT_NE(nullptr, h) << dlerror();
            EXPECT_TRUE(FileExists("debug.txt"));
            EXPECT_EQ("", ReadFile("debug.txt"));
            WriteFile("debug.txt", "x");
            ASSERT_EQ(0, dlclose(h));
        }
        EXPECT_EQ("x", ReadFile("debug.txt"));
    }
}

TEST_F(LibraryLoadTest, GlobalsAreBuiltInOrderQuaternionConstantsBeforeTheLogManager)
{
    // The debug library builds qQuaternion::ZERO and IDENTITY before EM, whose constructor
    // empties "debug.txt"; the release library builds EM alone. Seen from inside the load: at
    // the moment EM opens the file, the constants already hold their values.
    for (const Library& lib : kLibraries)
    {
        SCOPED_TRACE(lib.name);
        const bool debug = std::strcmp(lib.name, "quarnengd") == 0;
        g_watch = OpenWatch();
        g_watch.library = lib.path;

        // Where the constants lie in the library: the same offsets on every load.
        void* h = dlopen(lib.path, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(nullptr, h) << dlerror();
        void* zero = dlsym(h, "_ZN11qQuaternion4ZEROE");
        void* identity = dlsym(h, "_ZN11qQuaternion8IDENTITYE");
        EXPECT_EQ(debug, zero != nullptr);
        EXPECT_EQ(debug, identity != nullptr);
        Dl_info info;
        if (debug && zero && identity && dladdr(zero, &info))
        {
            const char* base = static_cast<const char*>(info.dli_fbase);
            g_watch.zeroOffset = static_cast<const char*>(zero) - base;
            g_watch.identityOffset = static_cast<const char*>(identity) - base;
        }
        ASSERT_EQ(0, dlclose(h));
        ASSERT_FALSE(IsLoaded(lib.path));

        WriteFile("debug.txt", "old");
        g_watch.armed = true;
        h = dlopen(lib.path, RTLD_NOW | RTLD_LOCAL);
        g_watch.armed = false;
        ASSERT_NE(nullptr, h) << dlerror();
        EXPECT_EQ(1, g_watch.truncations)
            << "EM is built once per load, and nothing else empties the log";
        EXPECT_EQ("", ReadFile("debug.txt"));
        if (debug)
        {
            const double zeroValues[4] = {0, 0, 0, 0}, identityValues[4] = {1, 0, 0, 0};
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_EQ(zeroValues[i], g_watch.zero[i]) << "ZERO component " << i;
                EXPECT_EQ(identityValues[i], g_watch.identity[i]) << "IDENTITY component " << i;
            }
        }
        ASSERT_EQ(0, dlclose(h));
    }
}

} // namespace
