# korvel.exe for 32-bit Windows: the game's own sources and its resource script, compiled
# against the system headers. Nothing of win32/ but its header (which includes <windows.h>).
enable_language(RC)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001")
# As include directories, not flags, so that CMake quotes them (a source path may hold spaces).
set_property(SOURCE ${PROJECT_SOURCE_DIR}/res/korvel.rc PROPERTY INCLUDE_DIRECTORIES
             ${PROJECT_SOURCE_DIR}/res ${PROJECT_SOURCE_DIR})
add_executable(korvel WIN32 ${KORVEL_GAME_SOURCES} ${KORVEL_PROGRAM_SOURCES}
               ${PROJECT_SOURCE_DIR}/res/korvel.rc)
target_include_directories(korvel PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(korvel PRIVATE KORVEL_WEB_PAGE="${KORVEL_WEB_PAGE}")
korvel_game_code(korvel)
# SSE2 arithmetic: the wall fractions must not see x87 extended precision.
target_compile_options(korvel PRIVATE -msse2 -mfpmath=sse)
target_link_libraries(korvel PRIVATE winmm gdi32 shell32 user32 kernel32)
target_link_options(korvel PRIVATE -static -static-libgcc -static-libstdc++)
