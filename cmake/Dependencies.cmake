# System packages (Debian); scripts/install-deps installs them on a fresh machine.
find_package(PkgConfig REQUIRED)
if(NOT WIN32)
    pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
    # Text in the platform's own drawing (dialogs; GDI text of the texture font).
    pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
    pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
    # Video decoding behind DirectShow's filter graph.
    pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale
        libswresample libavutil)
endif()
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
