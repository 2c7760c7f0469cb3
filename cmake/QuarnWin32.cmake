# Windows build (mingw-w64 cross toolchain): the engine and the D3DX8 subset link the system's
# own import libraries instead of our platform layer. mingw-w64 ships Direct3D 8's header but,
# for 64-bit targets, no libd3d8.a (Windows has no 64-bit d3d8.dll; Wine does): the import
# library is then made here from a definition file naming the one function the engine calls.
add_library(quarn_d3d8 INTERFACE)
target_link_libraries(quarn_d3d8 INTERFACE d3d8)
install(TARGETS quarn_d3d8 EXPORT QuarnengTargets)
find_library(QUARN_D3D8_IMPORT d3d8)
if(NOT QUARN_D3D8_IMPORT)
    if(NOT CMAKE_DLLTOOL)
        find_program(CMAKE_DLLTOOL NAMES ${QUARN_MINGW_TRIPLE}-dlltool dlltool REQUIRED)
    endif()
    set(dir ${CMAKE_BINARY_DIR}/generated/d3d8)
    file(MAKE_DIRECTORY ${dir})
    execute_process(
        COMMAND ${CMAKE_DLLTOOL} -d ${CMAKE_CURRENT_LIST_DIR}/win32/d3d8.def -l ${dir}/libd3d8.a
        RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "dlltool could not make ${dir}/libd3d8.a")
    endif()
    message(STATUS "Made the d3d8.dll import library from cmake/win32/d3d8.def")
    # Installed beside the engine, so a game linking the installed package finds it too.
    target_link_directories(quarn_d3d8 INTERFACE
        $<BUILD_INTERFACE:${dir}> $<INSTALL_INTERFACE:${CMAKE_INSTALL_LIBDIR}>)
    install(FILES ${dir}/libd3d8.a DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()

# What every Windows module of ours links besides Direct3D 8: the window, GDI, timing and COM
# libraries (D3DX decodes PNG and JPEG through the Windows Imaging Component, which is COM).
set(QUARN_PLATFORM_TARGETS quarn_d3d8 user32 gdi32 winmm ole32)

# The DLLs carry their plain names (quarnengd.dll, Quarneng.dll, qpd3dx8.dll), as a game's
# GetModuleHandleA("quarnengd") expects; the import libraries are lib<name>.dll.a. The C and
# C++ runtimes of mingw go into each module, so the DLLs need nothing beside the system's own.
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(CMAKE_IMPORT_LIBRARY_PREFIX lib)
add_link_options(-static-libgcc -static-libstdc++ -static)
