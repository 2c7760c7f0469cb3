// Test helpers: temporary directories and whole-file reads and writes.
#include "qtestutil.h"

#include <platctl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace qtest
{

// Gives each test its own working directory and moves whole files between disk and strings.
// TempDirTest remembers the old directory, creates and enters a new one, and undoes both in
// TearDown. The helpers report trouble through their return value or not at all; only MakeTempDir
// also records a test failure.
std::string MakeTempDir()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "quarn-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's writable buffer.
    char* made = mkdtemp(tmpl.data());
    if (!made)
    {
        ADD_FAILURE() << "mkdtemp failed";
        return std::string();
    }
    return std::string(made);
}

void RemoveTree(const std::string& path)
{
    // With an error code, remove_all does not throw for file system errors, so cleanup cannot
    // abort a test.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::string();
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
}

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

HWND MakeShownWindow(const char* title, int width, int height)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QuarnShownTestWindow";
    RegisterClassA(&wc); // registered already by an earlier call is fine
    HWND window = CreateWindowExA(0, wc.lpszClassName, title, WS_OVERLAPPEDWINDOW, 10, 10, width,
                                  height, nullptr, nullptr, wc.hInstance, nullptr);
    if (window)
        ShowWindow(window, SW_SHOWNORMAL);
    return window;
}

void TempDirTest::SetUp()
{
    platctl::ResetAll();
    // After ResetAll, so that the reset cannot undo it.
    platctl::SetHeadless(true);
    m_oldDir = std::filesystem::current_path().string();
    m_dir = MakeTempDir();
    ASSERT_FALSE(m_dir.empty());
    ASSERT_EQ(0, chdir(m_dir.c_str()));
}

void TempDirTest::TearDown()
{
    // Leaves the directory before it is removed; the negation keeps the compiler quiet about the
    // ignored result.
    if (!m_oldDir.empty())
        (void)!chdir(m_oldDir.c_str());
    if (!m_dir.empty())
        RemoveTree(m_dir);
    platctl::ResetAll();
}

} // namespace qtest
