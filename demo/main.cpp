// Quarn 4D sample: placeholder until the foundation lands.
#include <quarneng.h>
#include <windows.h>
#include <cstdio>
int main()
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    std::printf("counter frequency %lld\n", (long long)f.QuadPart);
    return 0;
}
