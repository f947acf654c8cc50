// A program for the console's run under wine in tmux: it shows every glyph of the character
// set and three attributes, then writes the code of each key typed (hexadecimal, one key a
// line) until Escape, and leaves as the program does. Given a file name, it writes "ended" into
// it once the console is given back, however the keys were closed.
#include <cstdio>
#include <string>

#include "platform/console_backend.h"
#include "platform/terminal_console.h"

namespace {

Cell screen[kScreenRows * kScreenCols];

void Put(int row, int col, const std::string& text, uint8_t attr) {
  for (size_t i = 0; i < text.size() && col + static_cast<int>(i) <= kScreenCols; ++i)
    screen[(row - 1) * kScreenCols + col - 1 + static_cast<int>(i)] =
        Cell{static_cast<uint8_t>(text[i]), attr};
}

std::string Hex(unsigned code) {
  char digits[4];
  std::snprintf(digits, sizeof digits, "%02X ", code);
  return digits;
}

// An ordinary key as its code, an extended key as 00 and its scan code.
std::string Hex(Key key) {
  if (!IsExtendedKey(key)) return Hex(static_cast<unsigned char>(key.character));
  return Hex(0) + Hex(static_cast<unsigned>(key.scan));
}

}  // namespace

int main(int argc, char** argv) {
  if (!StartTerminalConsole()) return 1;
  for (int byte = 1; byte < 256; ++byte)
    screen[(byte / 64) * kScreenCols + byte % 64] = Cell{static_cast<uint8_t>(byte), 0x07};
  Put(6, 1, "white on blue", 0x1F);
  Put(6, 16, "yellow on red", 0x4E);
  Put(6, 31, "blinking", 0x9F);
  const ConsoleBackend& console = InstalledConsoleBackend();
  int row = 8;
  Key key;
  for (;;) {
    console.present(screen, row, 1, true, 6);
    console.readKey(key, true);
    if (key == kKeyEscape) break;
    Put(row, 1, "key " + Hex(key), 0x0A);
    row = row < kScreenRows ? row + 1 : 8;
  }
  Put(row, 1, "probe done", 0x0F);
  console.present(screen, row, 1, false, 6);
  StopTerminalConsole();
  if (argc > 1) {
    if (FILE* ended = std::fopen(argv[1], "w")) {
      std::fputs("ended\n", ended);
      std::fclose(ended);
    }
  }
  KeepOwnWindowUntilRead();
  return 0;
}
