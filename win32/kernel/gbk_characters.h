// One character of code page 936 each way: the part of the conversion that needs the code
// page's table. Each host answers it: the desktop through the C library's iconv
// (win32/sdl/gbk_characters_iconv.cpp); the browser, whose C library cannot encode GBK,
// from a table made from the desktop's iconv at build time
// (win32/web/gbk_characters_table.cpp), so both convert alike.
#pragma once

#include <string>

namespace win32 {

// The character of a two-byte sequence (lead 0x81-0xFE), or U+FFFD when it stands for none;
// '?' when the converter could not tell (it failed): one '?' for the character, as the other
// way round gives.
char32_t DecodeGbkPair(unsigned char lead, unsigned char trail);

// The code page 936 bytes of `c` (c >= 0x80, not U+FFFD); empty when the code page lacks it.
std::string EncodeGbkCharacter(char32_t c);

}  // namespace win32
