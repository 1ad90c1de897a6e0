// Code page 936 (GBK), the program's narrow strings, to and from Unicode. Used only at the edge:
// window titles and glyphs. Invalid or truncated input becomes U+FFFD (GBK: '?'); nothing reads
// past the input.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

std::string Utf8FromGbk(std::string_view gbk);
std::u32string Utf32FromGbk(std::string_view gbk);
std::string GbkFromUtf8(std::string_view utf8);

}  // namespace win32
