/*
 * Single-quotes the text, closing and reopening around each inner quote: it's becomes 'it'\''s'.
 */
#include "support/shell_quote.h"

std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (const char ch : text) {
    if (ch == '\'') {
      quoted += "'\\''";
    } else {
      quoted += ch;
    }
  }
  quoted += '\'';
  return quoted;
}
