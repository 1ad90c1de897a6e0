# The browser build (emscripten, see `make web`): the game's own sources (cmake/GameSources.cmake)
# and the win32/ layer on the web host (win32/, KORVEL_HOST=web), FreeType from Debian's source,
# the resources (res/) and two cut fonts, as a static page in the build folder: index.html,
# page.js, korvel.js, korvel.wasm, fonts/, sw.js, the manifest and icons, each with .br and .gz
# beside it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(KORVEL_NODE NAMES node nodejs REQUIRED)
find_program(KORVEL_PYFTSUBSET NAMES pyftsubset REQUIRED)
set(KORVEL_SANS_FONT /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc CACHE FILEPATH
    "WenQuanYi Zen Hei (its Mono face), the face the desktop build resolves 黑体 to")
set(KORVEL_SONG_FONT /usr/share/fonts/truetype/arphic/uming.ttc CACHE FILEPATH
    "AR PL UMing, the face the desktop build resolves 宋体 to")
foreach(font ${KORVEL_SANS_FONT} ${KORVEL_SONG_FONT})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "${font} is missing: run `tools/install-deps.sh web`")
  endif()
endforeach()
set(web_dir ${PROJECT_SOURCE_DIR}/cmake/web)
set(web_host_dir ${PROJECT_SOURCE_DIR}/win32/web)

include(${web_dir}/FreeType.cmake)

# ---- the Closure Compiler for korvel.js (npm, at the version cmake/web/closure/ pins) --------
set(closure_dir ${PROJECT_BINARY_DIR}/closure)
set(KORVEL_CLOSURE ${closure_dir}/node_modules/.bin/google-closure-compiler)
set(closure_lock ${web_dir}/closure/package-lock.json)
if(NOT EXISTS ${KORVEL_CLOSURE} OR ${closure_lock} IS_NEWER_THAN ${KORVEL_CLOSURE})
  find_program(KORVEL_NPM npm REQUIRED)
  file(COPY ${web_dir}/closure/package.json ${closure_lock} DESTINATION ${closure_dir})
  message(STATUS "Installing the Closure Compiler (npm ci in ${closure_dir})")
  execute_process(COMMAND ${KORVEL_NPM} ci --no-audit --no-fund --loglevel=error
                  WORKING_DIRECTORY ${closure_dir} RESULT_VARIABLE installed
                  OUTPUT_QUIET ERROR_VARIABLE install_error)
  if(NOT installed EQUAL 0 OR NOT EXISTS ${KORVEL_CLOSURE})
    message(FATAL_ERROR "npm ci could not install the Closure Compiler: ${install_error}")
  endif()
  file(TOUCH ${KORVEL_CLOSURE})
endif()

# ---- the game's sources with their literals in code page 936 (clang has no -fexec-charset) --
set(gbk_dir ${PROJECT_BINARY_DIR}/gbk)
set(game_inputs ${KORVEL_GAME_SOURCES} ${KORVEL_PROGRAM_SOURCES} ${KORVEL_GAME_HEADERS})
set(game_files)
set(game_copies)
foreach(file ${game_inputs})
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${file})
  list(APPEND game_files ${relative})
  list(APPEND game_copies ${gbk_dir}/${relative})
endforeach()
set(literal_chars ${PROJECT_BINARY_DIR}/literal-characters.txt)
add_custom_command(
  OUTPUT ${game_copies} ${literal_chars}
  COMMAND Python3::Interpreter ${web_dir}/gbk_literals.py ${PROJECT_SOURCE_DIR} ${gbk_dir}
          ${literal_chars} ${game_files}
  DEPENDS ${game_inputs} ${web_dir}/gbk_literals.py ${web_dir}/iconv936.py
  COMMENT "Writing the game's literals in code page 936"
  VERBATIM)
set(game_sources ${game_copies})
list(FILTER game_sources INCLUDE REGEX "\\.cpp$")

# ---- the program: those copies, the page's main() and the layer on the web host --------------
# Built for size: the download is most of the time to the first screen, and the program's own
# work per step is small. Optimised across files at the link (FreeType too: FreeType.cmake).
add_compile_options(-Oz -flto)
add_subdirectory(res)
add_subdirectory(win32)
add_library(korvel_program_objects OBJECT ${game_sources})
# The converted game headers first: "view/menu.h" must be the copy with GBK literals.
target_include_directories(korvel_program_objects PRIVATE ${gbk_dir} ${PROJECT_SOURCE_DIR})
target_compile_definitions(korvel_program_objects PRIVATE KORVEL_WEB_PAGE="${KORVEL_WEB_PAGE}")
target_link_libraries(korvel_program_objects PRIVATE korvel_win32)
korvel_warnings(korvel_program_objects)
set(program_objects $<TARGET_OBJECTS:korvel_program_objects> $<TARGET_OBJECTS:korvel_entry>)
add_executable(korvel ${program_objects})
target_link_libraries(korvel PRIVATE korvel_host_web korvel_win32)
set(common_link_options
  -sASYNCIFY
  -sASYNCIFY_IMPORTS=['korvel_wait_input','korvel_wait_song_face','emscripten_sleep']
  # The unwound stack of a nested modal loop (a dialog's, a message box's) fits here.
  -sASYNCIFY_STACK_SIZE=65536
  # As on the platform, nothing lives in the lowest 64 KB: a pointer there is an integer
  # resource or atom (IS_INTRESOURCE, MAKEINTRESOURCE), not a string.
  -sGLOBAL_BASE=65536
  -sALLOW_MEMORY_GROWTH=1
  # The smaller allocator (2.4 KB less with brotli): the program allocates little and seldom.
  -sMALLOC=emmalloc
  -sINITIAL_MEMORY=33554432
  -sENVIRONMENT=web
  # No file system: the page hands the program its fonts and demos itself (page_files.cpp), and
  # the script is 6 KB smaller with brotli without one.
  -sFILESYSTEM=0
  -sEXPORTED_RUNTIME_METHODS=['addRunDependency','removeRunDependency']
  "SHELL:--js-library \"${web_host_dir}/korvel_host.js\"")
set(asyncify_only ${web_dir}/asyncify-only.txt)
set(link_options
  -Oz
  -flto
  # The program's script minified; the page reaches it by quoted names (korvel_host.js, page.js).
  "SHELL:--closure 1"
  # Only the functions that can be on the stack when the program waits are instrumented
  # (cmake/web/asyncify-only.txt; the check below keeps it equal to the call graph's).
  "-sASYNCIFY_ONLY=@${asyncify_only}"
  ${common_link_options})
# Options, not one string of flags: CMake quotes each for the shell (the paths may hold spaces).
target_link_options(korvel PRIVATE ${link_options})
set_property(TARGET korvel PROPERTY RULE_LAUNCH_LINK
             "\"${CMAKE_COMMAND}\" -E env \"EM_CLOSURE_COMPILER=${KORVEL_CLOSURE}\"")
set_target_properties(korvel PROPERTIES SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
  LINK_DEPENDS "${web_host_dir}/korvel_host.js;${asyncify_only}")

# ---- Asyncify's only-list, checked against the program's call graph --------------------------
# The same objects linked unoptimised with function names: the functions as Asyncify sees them
# before it optimises. cmake/web/asyncify_lists.js reads its call graph (with the assumptions of
# asyncify-indirect-calls.txt, and FreeType as a library whose indirect calls stay inside it) and
# fails the build, naming the call path, if the only-list lacks a function that can wait or
# names one that cannot. `cmake --build build-web --target korvel_asyncify_only` rewrites it.
add_executable(korvel_callgraph ${program_objects})
target_link_libraries(korvel_callgraph PRIVATE korvel_host_web korvel_win32)
target_link_options(korvel_callgraph PRIVATE -O0 --profiling-funcs ${common_link_options})
set_target_properties(korvel_callgraph PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/callgraph
  LINK_DEPENDS "${web_host_dir}/korvel_host.js")
set(callgraph_wasm ${PROJECT_BINARY_DIR}/callgraph/korvel_callgraph.wasm)
set(asyncify_options indirect ${web_dir}/asyncify-indirect-calls.txt
    closed $<TARGET_FILE:freetype> nm ${CMAKE_NM})
set(asyncify_stamp ${PROJECT_BINARY_DIR}/callgraph/asyncify-only.stamp)
add_custom_command(
  OUTPUT ${asyncify_stamp}
  COMMAND ${KORVEL_NODE} ${web_dir}/asyncify_lists.js check ${callgraph_wasm} ${asyncify_stamp}
          ${asyncify_options} only ${asyncify_only}
  DEPENDS korvel_callgraph freetype ${web_dir}/asyncify_lists.js ${asyncify_only}
          ${web_dir}/asyncify-indirect-calls.txt
  COMMENT "Checking Asyncify's only-list against the program's call graph"
  VERBATIM)
add_custom_target(korvel_asyncify_only
  COMMAND ${KORVEL_NODE} ${web_dir}/asyncify_lists.js write ${callgraph_wasm} ${asyncify_only}
          ${asyncify_options}
  DEPENDS korvel_callgraph freetype
  COMMENT "Writing cmake/web/asyncify-only.txt from the program's call graph"
  VERBATIM)

# ---- the page and its fonts --------------------------------------------------------------------
set(sans_text ${PROJECT_BINARY_DIR}/font-characters.txt)
set(song_text ${PROJECT_BINARY_DIR}/font-characters-song.txt)
file(GLOB_RECURSE layer_literal_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/win32/*.cpp)
add_custom_command(
  OUTPUT ${sans_text} ${song_text}
  COMMAND Python3::Interpreter ${web_dir}/font_text.py ${sans_text} ${song_text} ${literal_chars}
          ${PROJECT_SOURCE_DIR}/res/korvel.rc ${KORVEL_FREETYPE_DIR} ${layer_literal_files}
  DEPENDS ${literal_chars} ${PROJECT_SOURCE_DIR}/res/korvel.rc ${web_dir}/font_text.py
          ${layer_literal_files}
  COMMENT "Listing the characters the program draws"
  VERBATIM)
# 黑体 is fixed-pitch, as WenQuanYi Zen Hei Mono (face 1 of its collection) is; every other face
# name but 宋体 is the desktop's sans-serif, WenQuanYi Zen Hei (face 0): the sans stays a
# collection of both faces, cut alike (cmake/web/cut_sans.py, with the Python that has
# fonttools, as pyftsubset has). The song is AR PL UMing CN, face 0 of its collection.
find_program(KORVEL_FONTTOOLS_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(sans_font ${PROJECT_BINARY_DIR}/fonts/korvel-sans.ttf)
add_custom_command(
  OUTPUT ${sans_font}
  COMMAND ${KORVEL_FONTTOOLS_PYTHON} ${web_dir}/cut_sans.py ${KORVEL_SANS_FONT} ${sans_text}
          ${sans_font}
  DEPENDS ${sans_text} ${KORVEL_SANS_FONT} ${web_dir}/cut_sans.py
  COMMENT "Cutting ${KORVEL_SANS_FONT} to the program's characters"
  VERBATIM)
set(fonts ${sans_font})
# The hinting tables stay, and the text holds the auto-hinter's reference characters
# (font_text.py), so glyphs are hinted as from the full font; embedded bitmaps go (the layer
# never draws them), and so do the bitmap and font-tool tables fonttools cannot cut.
set(song_font ${PROJECT_BINARY_DIR}/fonts/korvel-song.ttf)
add_custom_command(
  OUTPUT ${song_font}
  COMMAND ${KORVEL_PYFTSUBSET} ${KORVEL_SONG_FONT} --font-number=0 --text-file=${song_text}
          --output-file=${song_font} --layout-features=* --notdef-outline --name-IDs=*
          --name-languages=* --hinting --drop-tables+=BDF,FFTM
  DEPENDS ${song_text} ${KORVEL_SONG_FONT}
  COMMENT "Cutting ${KORVEL_SONG_FONT} to the program's characters"
  VERBATIM)
list(APPEND fonts ${song_font})
# Both licences allow cut fonts to be passed on, with their terms beside them (the page never
# loads these).
set(font_licences)
foreach(pair "wqy-zenhei;fonts-wqy-zenhei" "arphic-uming;fonts-arphic-uming")
  list(GET pair 0 name)
  list(GET pair 1 package)
  set(out ${PROJECT_BINARY_DIR}/fonts/COPYING.${name})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/${package}/copyright ${out}
    DEPENDS /usr/share/doc/${package}/copyright VERBATIM)
  list(APPEND font_licences ${out})
endforeach()
# The page's own files, the manifest, icons and service worker, and each file compressed beside
# it (cmake/web/finish_page.js).
set(page_templates ${web_host_dir}/index.html ${web_host_dir}/page.js ${web_host_dir}/failure.js
    ${web_host_dir}/sw.js
    ${web_host_dir}/manifest.webmanifest)
set(icon_dir ${PROJECT_SOURCE_DIR}/packaging/icons)
# The scripts are minified with the Closure Compiler above; the 256-pixel icon made a palette
# PNG with pngquant.
find_program(KORVEL_PNGQUANT pngquant)
if(NOT KORVEL_PNGQUANT)
  message(FATAL_ERROR "pngquant is missing: run `tools/install-deps.sh web`")
endif()
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/page.stamp ${PROJECT_BINARY_DIR}/index.html
         ${PROJECT_BINARY_DIR}/page.js ${PROJECT_BINARY_DIR}/sw.js
  COMMAND ${KORVEL_NODE} ${web_dir}/finish_page.js ${web_host_dir} ${icon_dir} ${PROJECT_BINARY_DIR}
          ${KORVEL_CLOSURE} ${KORVEL_PNGQUANT}
  DEPENDS ${page_templates} ${web_dir}/finish_page.js ${fonts} korvel ${KORVEL_CLOSURE}
          ${icon_dir}/scalable/apps/korvel.svg ${icon_dir}/256x256/apps/korvel.png
  COMMENT "Writing the page, its service worker and the compressed copies"
  VERBATIM)
add_custom_target(korvel_page ALL DEPENDS ${PROJECT_BINARY_DIR}/page.stamp ${font_licences}
                  ${asyncify_stamp})
