// Uses the installed headers and library of one configuration; the configuration macro comes
// from the target, so the debug build sees the debug-only declarations.
#include <quarneng.h>
#include <windows.h>

#include <cstdio>

int main()
{
#ifdef _DEBUG
    std::printf("debug configuration\n");
#else
    std::printf("release configuration\n");
#endif
    LARGE_INTEGER f;
    return QueryPerformanceFrequency(&f) ? 0 : 1;
}
