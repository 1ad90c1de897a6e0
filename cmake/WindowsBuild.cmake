# korvel.exe for 32-bit Windows: the game's own sources and its resource script, compiled
# against the system headers. Nothing of win32/ but its header (which includes <windows.h>) and
# its Windows-only piece, win32/windows/ (the game's code page 936 texts through the W calls).
enable_language(RC)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001")
# As include directories, not flags, so that CMake quotes them (a source path may hold spaces).
set_property(SOURCE ${PROJECT_SOURCE_DIR}/res/korvel.rc PROPERTY INCLUDE_DIRECTORIES
             ${PROJECT_SOURCE_DIR}/res ${PROJECT_SOURCE_DIR})
add_executable(korvel WIN32 ${KORVEL_GAME_SOURCES} ${KORVEL_PROGRAM_SOURCES}
               ${PROJECT_SOURCE_DIR}/win32/windows/gbk_text.cpp ${PROJECT_SOURCE_DIR}/res/korvel.rc
               ${PROJECT_SOURCE_DIR}/res/korvel_windows.rc)
# windres names no dependencies of its own: the files the scripts take in are listed here.
file(GLOB korvel_resource_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/res/*.wav
     ${PROJECT_SOURCE_DIR}/res/*.ico ${PROJECT_SOURCE_DIR}/res/*.h)
set_source_files_properties(${PROJECT_SOURCE_DIR}/res/korvel.rc PROPERTIES OBJECT_DEPENDS
                            "${korvel_resource_files}")
set_source_files_properties(${PROJECT_SOURCE_DIR}/res/korvel_windows.rc PROPERTIES OBJECT_DEPENDS
                            ${PROJECT_SOURCE_DIR}/res/korvel.manifest)
target_include_directories(korvel PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(korvel PRIVATE KORVEL_WEB_PAGE="${KORVEL_WEB_PAGE}")
korvel_game_code(korvel)
# SSE2 arithmetic: the wall fractions must not see x87 extended precision.
target_compile_options(korvel PRIVATE -msse2 -mfpmath=sse)
target_link_libraries(korvel PRIVATE winmm gdi32 shell32 user32 kernel32)
target_link_options(korvel PRIVATE -static -static-libgcc -static-libstdc++)

if(BUILD_TESTING)
  # For the check under Wine: the texts of a window of the game, as the window system holds them.
  add_executable(korvel_window_texts ${PROJECT_SOURCE_DIR}/tests/wine/window_texts.cpp)
  korvel_warnings(korvel_window_texts)
  target_link_libraries(korvel_window_texts PRIVATE shell32 user32 kernel32)
  target_link_options(korvel_window_texts PRIVATE -static -static-libgcc -static-libstdc++)
endif()
