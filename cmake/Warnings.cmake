# Warnings on and clean everywhere; the game's own sources carry code page 936 literals.
function(korvel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

function(korvel_game_code target)
  korvel_warnings(${target})
  # The game's strings are GBK bytes, as on a Chinese-locale Windows; the sources are UTF-8.
  target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=GBK)
endfunction()

# TEXT (a path) as a C string literal in OUT that keeps its bytes under -fexec-charset=GBK: each
# byte outside printable ASCII, the quote and the backslash as an octal escape, which the
# compiler does not convert. A folder whose name holds CJK characters then stays that folder.
function(korvel_c_string out text)
  string(LENGTH "${text}" length)
  set(literal "")
  if(length GREATER 0)
    math(EXPR last "${length} - 1")
    foreach(i RANGE ${last})
      string(SUBSTRING "${text}" ${i} 1 char)
      string(HEX "${char}" hex)
      math(EXPR byte "0x${hex}")
      if(byte GREATER_EQUAL 32 AND byte LESS 127 AND NOT char STREQUAL "\"" AND NOT char STREQUAL "\\")
        string(APPEND literal "${char}")
      else()
        math(EXPR high "${byte} / 64")
        math(EXPR middle "${byte} / 8 % 8")
        math(EXPR low "${byte} % 8")
        string(APPEND literal "\\${high}${middle}${low}")
      endif()
    endforeach()
  endif()
  set(${out} "\"${literal}\"" PARENT_SCOPE)
endfunction()
