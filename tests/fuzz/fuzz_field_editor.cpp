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
      QueueKey(ExtendedKey(static_cast<ScanCode>(input.ConsumeIntegral<uint8_t>())));
    else
      QueueKey(CharacterKey(static_cast<char>(ch)));
  }
  QueueKey(KeyEnter());
  Locate(kRow, kCol);
  if (raw) {
    FieldOptions options;
    options.classMask = 63;
    options.attr = MakeAttr(15, 0);
    options.visibleWidth = visible;
    options.endsOnSpecialKeys = true;
    options.beepRefused = true;
    options.beepFull = true;
    options.finishWhenFull = false;
    options.tabFinishes = true;
    const FieldResult result = EditField({}, width, options);
    if (result.text.size() > static_cast<size_t>(width)) std::abort();
    if (!OnlyTheFieldChanged(visible)) std::abort();
  } else {
    const std::string text = ReadField(width).text;
    if (text.size() > static_cast<size_t>(width)) std::abort();
    if (!OnlyTheFieldChanged(width)) std::abort();
  }
  return 0;
}
