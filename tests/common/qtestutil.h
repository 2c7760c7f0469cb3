// Shared helpers of the test suites: a fixture that runs each test in a fresh temporary
// directory with the platform's controls at their defaults, and small file helpers.
#ifndef QTESTUTIL_H
#define QTESTUTIL_H

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace qtest
{

// Creates a fresh directory under the system's temporary folder, enters it, and on teardown
// goes back and removes it with everything in it. Also resets the platform's controls.
class TempDirTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    const std::string& Dir() const { return m_dir; }

private:
    std::string m_dir;
    std::string m_oldDir;
};

// A shown top-level window (WS_OVERLAPPEDWINDOW, DefWindowProcA) of a class registered once per
// process; headless it is the foreground window, as a freshly shown window is. The caller
// destroys it.
HWND MakeShownWindow(const char* title, int width = 640, int height = 480);

std::string MakeTempDir();
void        RemoveTree(const std::string& path);
bool        FileExists(const std::string& path);
std::string ReadFile(const std::string& path);   // whole file as bytes; empty when missing
void        WriteFile(const std::string& path, const std::string& bytes);
void        WriteFile(const std::string& path, const std::vector<unsigned char>& bytes);

} // namespace qtest

#endif
