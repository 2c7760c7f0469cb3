// Loading and unloading the engine libraries at run time: each load empties (or creates)
// "debug.txt" in the current directory of that moment, and unloading leaves it as it is.
// This suite's executables are linked so that they load no engine library at start; each
// test loads the library itself with dlopen, in its temporary directory.
#include "qtestutil.h"

#include <dlfcn.h>

#include <cstdio>

#include <string>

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

} // namespace
