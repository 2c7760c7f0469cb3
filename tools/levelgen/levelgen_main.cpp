// quarn_levelgen: writes the demo's level file.
//   quarn_levelgen OUTPUT [DETAIL]
// DETAIL (default 1) subdivides floors and ceilings for larger levels of the same layout.
#include "levelgen.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        std::fprintf(stderr, "usage: %s OUTPUT [DETAIL]\n", argv[0]);
        return 2;
    }
    const int detail = argc == 3 ? std::atoi(argv[2]) : 1;
    if (detail < 1 || detail > 64)
    {
        std::fprintf(stderr, "%s: DETAIL must be 1 to 64\n", argv[0]);
        return 2;
    }
    const levelgen::Level level = levelgen::MakeDemoLevel(levelgen::TextureSet(), detail);
    if (!levelgen::WriteLevel(level, argv[1]))
    {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], argv[1], std::strerror(errno));
        return 1;
    }
    std::printf("%s: %d polygons\n", argv[1], int(level.polygons.size()));
    return 0;
}
