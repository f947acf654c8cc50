// Any key sequence into the field editor: it never writes outside its field (neither past its
// buffer nor on the screen around the columns it shows, which a scrolling field keeps fewer
// than its width), never crashes, and always finishes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "console/field_input.h"
#include "services/screen.h"
#include "support.h"
#include "testing/headless_console.h"

namespace {

constexpr int kRow = 10;
constexpr int kCol = 5;

// Every cell but the field's own columns on its row is still blank.
bool OnlyTheFieldChanged(int shownColumns) {
  for (int row = 1; row <= 25; ++row) {
    const std::string line = ScreenRowText(row);
    for (int col = 1; col <= 80; ++col) {
      if (row == kRow && col >= kCol && col < kCol + shownColumns) continue;
      const char cell = line[static_cast<size_t>(col - 1)];
      if (cell != ' ' && cell != '\0') return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  FuzzSetUp(true);
  const int width = input.ConsumeIntegralInRange<int>(1, 40);
  const bool raw = input.ConsumeBool();
  const int visible = input.ConsumeIntegralInRange<int>(1, width);
  while (input.remaining_bytes() > 0) {
    const auto ch = input.ConsumeIntegral<uint8_t>();
    if (ch == 0)
      QueueKey(ExtendedKey(input.ConsumeIntegral<uint8_t>()));
    else
      QueueKey(std::string(1, static_cast<char>(ch)));
  }
  QueueKey(KeyEnter());
  Locate(kRow, kCol);
  if (raw) {
    std::string buffer(static_cast<size_t>(width), ' ');
    int used = 0;
    int exitCode = 0;
    SetEditorSettings1("", 1, 1, 1, 1);
    SetEditorSettings2(0, 0);
    SetEditorSettings3(1, 1);
    ScrollingSINPUT(buffer, used, 63, false, MakeAttr(15, 0), visible, exitCode);
    if (used < 0 || used > width || buffer.size() != static_cast<size_t>(width)) std::abort();
    if (!OnlyTheFieldChanged(visible)) std::abort();
  } else {
    int lastKey = 0;
    const std::string text = ReadField(width, lastKey);
    if (text.size() > static_cast<size_t>(width)) std::abort();
    if (!OnlyTheFieldChanged(width)) std::abort();
  }
  return 0;
}
