// Quotes a text for /bin/sh so that it stays one word whatever it holds: for the tests that
// drive system tools through a command line.
#pragma once

#include <string>
#include <string_view>

std::string ShellQuote(std::string_view text);
