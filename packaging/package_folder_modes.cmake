# Run by CPack after it has installed the package's files into its staging folder and before it
# packs them (CPACK_PRE_BUILD_SCRIPTS): every folder 0755, as Debian's packages have them. The
# install makes its folders with the build's umask (0700 under umask 077), while it gives each
# file its mode itself; so the package comes out the same whatever the umask.
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
