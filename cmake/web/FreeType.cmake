# FreeType for the browser build: Debian's own source package (the same version and patches as
# the desktop's libfreetype6), fetched once with `apt-get source` and built with emscripten, so
# that text is drawn by the same code in both builds. Debian builds it without bzip2, brotli,
# HarfBuzz (and the desktop draws no PNG glyphs): so does this.
# dpkg-source puts the original tarballs beside the tree it unpacks: both stay in one folder.
set(KORVEL_FREETYPE_DIR ${PROJECT_BINARY_DIR}/freetype/source)
if(NOT EXISTS ${KORVEL_FREETYPE_DIR}/CMakeLists.txt)
  set(download ${PROJECT_BINARY_DIR}/freetype)
  file(REMOVE_RECURSE ${download} ${KORVEL_FREETYPE_DIR})
  file(MAKE_DIRECTORY ${download})
  message(STATUS "Fetching Debian's FreeType source package (apt-get source freetype)")
  execute_process(COMMAND apt-get source --download-only freetype
                  WORKING_DIRECTORY ${download} RESULT_VARIABLE fetched
                  OUTPUT_QUIET ERROR_VARIABLE fetch_error)
  file(GLOB dsc ${download}/freetype_*.dsc)
  if(NOT fetched EQUAL 0 OR NOT dsc)
    message(FATAL_ERROR "apt-get source freetype failed: ${fetch_error}\n"
                        "Run `tools/install-deps.sh web` (it adds Debian's deb-src entries).")
  endif()
  execute_process(COMMAND dpkg-source --no-check -x ${dsc} ${KORVEL_FREETYPE_DIR}
                  WORKING_DIRECTORY ${download} RESULT_VARIABLE unpacked OUTPUT_QUIET)
  if(NOT unpacked EQUAL 0)
    message(FATAL_ERROR "dpkg-source could not unpack ${dsc}")
  endif()
endif()

set(FT_DISABLE_ZLIB ON CACHE BOOL "" FORCE)
set(FT_DISABLE_BZIP2 ON CACHE BOOL "" FORCE)
set(FT_DISABLE_PNG ON CACHE BOOL "" FORCE)
set(FT_DISABLE_HARFBUZZ ON CACHE BOOL "" FORCE)
set(FT_DISABLE_BROTLI ON CACHE BOOL "" FORCE)
set(SKIP_INSTALL_ALL ON CACHE BOOL "" FORCE)
add_subdirectory(${KORVEL_FREETYPE_DIR} ${PROJECT_BINARY_DIR}/freetype-build EXCLUDE_FROM_ALL)
# Only the modules the program's fonts need (korvel_ftmodule.h), built for size.
target_compile_definitions(freetype PRIVATE FT_CONFIG_MODULES_H="korvel_ftmodule.h")
target_include_directories(freetype PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_options(freetype PRIVATE -Oz)
