// Text at the Windows calls: the program keeps its names and texts in UTF-8, the system's wide
// calls take UTF-16.
#pragma once

#include <string>
#include <string_view>

// The UTF-16 form of UTF-8 text; false for bytes that are not UTF-8 (text then holds nothing).
bool WideFromUtf8(std::string_view text, std::wstring& wide);
// The UTF-8 form of UTF-16 text; a lone surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view wide);
// A file name as the system's calls take it: UTF-16, and when it is longer than the old path
// limit, made full and given the "\\?\" form that lifts the limit (slashes turned then, since
// that form takes the name as it is). False for an empty name, one holding a NUL, or bytes that
// are not UTF-8: such a name names nothing.
bool SystemPath(std::string_view name, std::wstring& path);
