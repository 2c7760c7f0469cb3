// The interface tests of the foundation suites: the demangled names that the engine library of
// this build exports (its dynamic symbol table, read with nm), so that a suite can compare the
// members of its class with the documented list, parameters and const-ness included, and see
// that no helper of the library's own slips into the interface.
#ifndef QEXPORTTEST_H
#define QEXPORTTEST_H

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace exporttest
{

inline const char* LibraryPath()
{
#ifdef _DEBUG
    return QUARN_LIB_DEBUG;
#else
    return QUARN_LIB_RELEASE;
#endif
}

// Demangled names of every defined dynamic symbol of the library (constructors and
// destructors appear once, although the library has two entry points for each).
inline std::set<std::string> ExportedNames()
{
    std::set<std::string> names;
    const std::string     command = std::string("nm -D --defined-only -C '") + LibraryPath() + "'";
    FILE*                 pipe = popen(command.c_str(), "r");
    if (!pipe)
    {
        ADD_FAILURE() << "cannot run " << command;
        return names;
    }
    char line[4096];
    while (std::fgets(line, sizeof(line), pipe))
    {
        // "<address> <type letter> <name>"
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        const size_t typePos = s.find(' ');
        if (typePos == std::string::npos || typePos + 3 > s.size())
            continue;
        names.insert(s.substr(typePos + 3));
    }
    EXPECT_EQ(0, pclose(pipe)) << command;
    EXPECT_FALSE(names.empty()) << command;
    return names;
}

// The exported names that mention word, less those that also mention one of the others
// (so that the matrix list does not take the quaternion's members that take a matrix).
inline std::set<std::string> NamesMentioning(const std::set<std::string>& all,
                                             const std::string&               word,
                                             std::initializer_list<const char*> others = {})
{
    std::set<std::string> out;
    for (const std::string& n : all)
    {
        if (n.find(word) == std::string::npos)
            continue;
        bool other = false;
        for (const char* o : others)
            other = other || n.find(o) != std::string::npos;
        if (!other)
            out.insert(n);
    }
    return out;
}

// Reports the differences between two name sets, one line per name.
inline void ExpectSameNames(const std::set<std::string>& expected,
                            const std::set<std::string>& actual)
{
    for (const std::string& n : expected)
        EXPECT_TRUE(actual.count(n)) << "not exported: " << n;
    for (const std::string& n : actual)
        EXPECT_TRUE(expected.count(n)) << "exported beyond the interface: " << n;
}

// No exported name contains any of these (the source files' own helpers).
inline void ExpectNoNameContains(const std::set<std::string>& all,
                                 std::initializer_list<const char*> words)
{
    for (const std::string& n : all)
        for (const char* w : words)
            EXPECT_EQ(std::string::npos, n.find(w)) << "helper exported: " << n;
}

} // namespace exporttest

#endif
