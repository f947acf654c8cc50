// Any key sequence into the field editor: it never writes outside its field's width (or the
// columns a scrolling field shows), never crashes, and always finishes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "console/field_input.h"
#include "support.h"
#include "platform/headless_console.h"
#include "services/screen.h"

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
  WriteAt("#", 10, 5 + visible, MakeAttr(7, 0));
  Locate(10, 5);
  if (raw) {
    std::string buffer(static_cast<size_t>(width), ' ');
    int used = 0;
    int exitCode = 0;
    SetEditorSettings1("", 1, 1, 1, 1);
    SetEditorSettings2(0, 0);
    SetEditorSettings3(1, 1);
    ScrollingSINPUT(buffer, used, 63, false, MakeAttr(15, 0), visible, exitCode);
    if (used < 0 || used > width || buffer.size() != static_cast<size_t>(width)) std::abort();
    if (ScreenChar(10, 5 + visible) != '#') std::abort();
  } else {
    int lastKey = 0;
    const std::string text = ReadField(width, lastKey);
    if (text.size() > static_cast<size_t>(width)) std::abort();
  }
  return 0;
}
