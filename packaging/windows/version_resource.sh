# Reads the game's version resource (res/korvel.rc), for the scripts that package or check the
# Windows downloads: sourced with RC set to the resource script.
#
#   rc_value NAME       a string of the StringFileInfo block, such as CompanyName
#   rc_version KEYWORD  FILEVERSION or PRODUCTVERSION as a.b.c.d
# Both print nothing when the resource script has no such line.

rc_value() {
    sed -n "s/^[[:space:]]*VALUE \"$1\", \"\(.*\)\"[[:space:]]*\$/\1/p" "$RC" | head -1
}

rc_version() {
    sed -n "s/^$1[[:space:]]\+\([0-9]\+\),[[:space:]]*\([0-9]\+\),[[:space:]]*\([0-9]\+\),[[:space:]]*\([0-9]\+\)[[:space:]]*\$/\1.\2.\3.\4/p" \
        "$RC" | head -1
}
