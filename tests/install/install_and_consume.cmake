# Installs the build tree into a scratch prefix, then configures, builds and runs a small game
# against each installed target through find_package(Quarneng).
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix
    RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed")
endif()
foreach(f include/quarneng/quarneng.h include/quarneng/win32/windows.h lib/pkgconfig/quarnengd.pc
          lib/pkgconfig/Quarneng.pc lib/cmake/Quarneng/QuarnengConfig.cmake)
    if(NOT EXISTS ${WORK_DIR}/prefix/${f})
        message(FATAL_ERROR "not installed: ${f}")
    endif()
endforeach()
# Sanitized libraries need a sanitized game: the sanitizer runtime must be the first library
# the program loads.
set(consumer_flags "")
if(SANITIZE)
    set(consumer_flags "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined"
        "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SRC_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix ${consumer_flags} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "configuring the consumer failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "building the consumer failed")
endif()
foreach(exe game_debug game_release)
    execute_process(COMMAND ${WORK_DIR}/build/${exe} WORKING_DIRECTORY ${WORK_DIR}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out)
    message(STATUS "${exe}: ${out}")
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${exe} failed (${rc})")
    endif()
endforeach()
