// How the start ends when a directory it needs is missing or cannot be written.
#pragma once

#include <string_view>

// The message in light magenta, and the program ends with exit code 1.
[[noreturn]] void EndWithDirectoryMessage(std::string_view message);
