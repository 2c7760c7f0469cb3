// CreateDirectoryA with Windows' answers and separators, and the lstr* ANSI string helpers.
#include "qtestutil.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

namespace
{
class FileApiTest : public qtest::TempDirTest
{
};

// False covers both a missing path and one that is no directory, because stat fails on the first
// and S_ISDIR rejects the second.
bool IsDirectory(const char* path)
{
    struct stat s;
    return stat(path, &s) == 0 && S_ISDIR(s.st_mode);
}

struct DirCase
{
    const char* what;
    const char* path;
    BOOL        result;
    DWORD       error; // when FALSE
    // Spelled with forward slashes because IsDirectory hands it to stat unchanged. Null skips the
    // check.
    const char* made;  // the directory that exists afterwards (Linux spelling), or null
};

TEST_F(FileApiTest, CreateDirectoryAnswersLikeWindows)
{
    // The rows about existing names, nested folders and a file as parent need these two entries in
    // place first.
    qtest::WriteFile("plain", std::string("x"));
    ASSERT_TRUE(mkdir("there", 0777) == 0);
    const DirCase cases[] = {
        {"a new folder", "fresh", TRUE, 0, "fresh"},
        {"with a trailing backslash", "screen shots\\", TRUE, 0, "screen shots"},
        {"with a trailing slash", "slashed/", TRUE, 0, "slashed"},
        {"nested with backslashes", "there\\inner", TRUE, 0, "there/inner"},
        {"existing folder", "there", FALSE, ERROR_ALREADY_EXISTS, "there"},
        {"existing folder, trailing backslash", "there\\", FALSE, ERROR_ALREADY_EXISTS, "there"},
        {"existing file", "plain", FALSE, ERROR_ALREADY_EXISTS, nullptr},
        {"missing parent", "nowhere\\child", FALSE, ERROR_PATH_NOT_FOUND, nullptr},
        {"a file as parent", "plain\\child", FALSE, ERROR_PATH_NOT_FOUND, nullptr},
        {"empty name", "", FALSE, ERROR_PATH_NOT_FOUND, nullptr},
    };
    for (const DirCase& c : cases)
    {
        // Cleared for each row: neighbouring rows expect the same code, so a value left by the row
        // before could otherwise pass for a new one.
        SetLastError(0);
        EXPECT_EQ(CreateDirectoryA(c.path, nullptr), c.result) << c.what;
        if (!c.result)
        {
            EXPECT_EQ(GetLastError(), c.error) << c.what;
        }
        if (c.made)
        {
            EXPECT_TRUE(IsDirectory(c.made)) << c.what;
        }
    }
    SetLastError(0);
    EXPECT_FALSE(CreateDirectoryA(nullptr, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
    // The failed "nowhere\\child" row must not have created the parent on its way.
    EXPECT_FALSE(IsDirectory("nowhere"));
}

TEST_F(FileApiTest, StringHelpersCopyAndAppendWithTheTerminator)
{
    char buf[32];
    // With '#' in every byte, a copy that forgot its terminator would read as "HAL####..." and
    // fail the comparison.
    memset(buf, '#', sizeof(buf));
    EXPECT_EQ(lstrcpyA(buf, "HAL"), buf);
    EXPECT_STREQ(buf, "HAL");
    EXPECT_EQ(lstrcatA(buf, " (TnL Hardware)"), buf);
    EXPECT_STREQ(buf, "HAL (TnL Hardware)");
    EXPECT_EQ(lstrcatA(buf, ""), buf);
    EXPECT_STREQ(buf, "HAL (TnL Hardware)");
    // 3 characters of "HAL" plus 15 of " (TnL Hardware)", terminator not counted.
    EXPECT_EQ(lstrlenA(buf), 18);
    EXPECT_EQ(lstrlenA(nullptr), 0);

    // Null arguments answer null and leave the buffer alone.
    EXPECT_EQ(lstrcpyA(nullptr, "x"), nullptr);
    EXPECT_EQ(lstrcpyA(buf, nullptr), nullptr);
    EXPECT_EQ(lstrcatA(buf, nullptr), nullptr);
    EXPECT_EQ(lstrcatA(nullptr, "x"), nullptr);
    EXPECT_STREQ(buf, "HAL (TnL Hardware)");

    // The bounded copy always terminates within its length.
    char small[5];
    memset(small, '#', sizeof(small));
    // The length counts the terminator, so 5 leaves room for the four characters "Quar".
    EXPECT_EQ(lstrcpynA(small, "Quarn", 5), small);
    EXPECT_STREQ(small, "Quar");
    EXPECT_EQ(lstrcpynA(small, "ab", 5), small);
    EXPECT_STREQ(small, "ab");
    // A length of 0 has no room even for the terminator: the answer is null and the earlier "ab"
    // stays.
    EXPECT_EQ(lstrcpynA(small, "ab", 0), nullptr);
    EXPECT_STREQ(small, "ab");
}

} // namespace
