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
# Only the modules the program's fonts need (korvel_ftmodule.h), built for size and for the
# program's link-time optimisation.
target_compile_definitions(freetype PRIVATE FT_CONFIG_MODULES_H="korvel_ftmodule.h"
                           FT_CONFIG_OPTIONS_H="korvel_ftoption.h")
target_include_directories(freetype PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_options(freetype PRIVATE -Oz -flto)

# The rasterizer flattens curves one of two ways, chosen by the processor it is compiled for: on
# the desktop's x86-64 (and arm64) by 64-bit forward differences, on a 32-bit target such as
# wasm32 by bisection. The two put some antialiased pixels along a curve one level apart, so the
# browser build compiles a copy of the smooth module that takes the desktop's way (the same
# integer arithmetic, without SSE2), and its text is the desktop's pixel for pixel.
set(smooth_source ${KORVEL_FREETYPE_DIR}/src/smooth)
set(smooth_copy ${PROJECT_BINARY_DIR}/freetype-smooth)
file(READ ${smooth_source}/ftgrays.c grays)
set(flattening_choice "#if FT_SSE2                || \\\n    defined( __aarch64__ ) || \\\n    defined( _M_ARM64 )\n#  define BEZIER_USE_DDA  1")
string(FIND "${grays}" "${flattening_choice}" choice_at)
if(choice_at EQUAL -1)
  message(FATAL_ERROR "${smooth_source}/ftgrays.c no longer chooses its curve flattening as "
                      "cmake/web/FreeType.cmake expects: see whether the copy is still needed")
endif()
string(REPLACE "${flattening_choice}" "#if 1\n#  define BEZIER_USE_DDA  1" grays "${grays}")
file(CONFIGURE OUTPUT ${smooth_copy}/ftgrays.c CONTENT "${grays}" @ONLY)
file(CONFIGURE OUTPUT ${smooth_copy}/smooth.c CONTENT
     "#define FT_MAKE_OPTION_SINGLE_OBJECT\n#include \"ftgrays.c\"\n#include \"${smooth_source}/ftsmooth.c\"\n")
get_target_property(freetype_sources freetype SOURCES)
list(FIND freetype_sources src/smooth/smooth.c smooth_at)
if(smooth_at EQUAL -1)
  message(FATAL_ERROR "FreeType's build no longer lists src/smooth/smooth.c")
endif()
list(REMOVE_AT freetype_sources ${smooth_at})
list(INSERT freetype_sources ${smooth_at} ${smooth_copy}/smooth.c)
set_property(TARGET freetype PROPERTY SOURCES ${freetype_sources})
target_include_directories(freetype PRIVATE ${smooth_source})
