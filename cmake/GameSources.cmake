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
