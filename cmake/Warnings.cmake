# Warnings on and clean everywhere; the game's own sources carry code page 936 literals.
function(korvel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

function(korvel_game_code target)
  korvel_warnings(${target})
  # The game's strings are GBK bytes, as on a Chinese-locale Windows; the sources are UTF-8.
  target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=GBK)
endfunction()
