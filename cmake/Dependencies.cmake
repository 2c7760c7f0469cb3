# System packages (Debian); scripts/install-deps installs them on a fresh machine.
find_package(PkgConfig REQUIRED)
if(NOT WIN32)
    pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
endif()
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
