# The game's own sources, listed once for every build: the rules (game/), the application shell
# (app/) and the presentation (view/). The desktop builds them as libraries (game/, app/), the
# Windows build against the system headers (WindowsBuild.cmake), the browser build from copies
# whose literals are in code page 936 (web/WebBuild.cmake, which also converts the headers).
file(GLOB KORVEL_GAME_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/game/*.cpp)
file(GLOB KORVEL_PROGRAM_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/app/*.cpp
  ${PROJECT_SOURCE_DIR}/view/*.cpp)
file(GLOB KORVEL_GAME_HEADERS CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/game/*.h
  ${PROJECT_SOURCE_DIR}/app/*.h
  ${PROJECT_SOURCE_DIR}/view/*.h
  ${PROJECT_SOURCE_DIR}/res/resource.h)

# The globs above take each folder's own files only: a source in a subfolder would be in no
# build. Stop instead, naming it.
file(GLOB_RECURSE nested_game_files CONFIGURE_DEPENDS LIST_DIRECTORIES false
  RELATIVE ${PROJECT_SOURCE_DIR}
  ${PROJECT_SOURCE_DIR}/game/*/*.cpp ${PROJECT_SOURCE_DIR}/game/*/*.h
  ${PROJECT_SOURCE_DIR}/app/*/*.cpp ${PROJECT_SOURCE_DIR}/app/*/*.h
  ${PROJECT_SOURCE_DIR}/view/*/*.cpp ${PROJECT_SOURCE_DIR}/view/*/*.h)
if(nested_game_files)
  string(REPLACE ";" ", " nested_game_files "${nested_game_files}")
  message(FATAL_ERROR "In a subfolder, so in no build: ${nested_game_files}; put game code in "
                      "game/, app/ or view/ themselves")
endif()
