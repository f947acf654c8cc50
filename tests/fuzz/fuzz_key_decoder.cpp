// Any bytes from the terminal into the key decoder, with the waits ending at any point: every
// key is one character or an extended key, nothing stays pending after a wait has ended, and
// what is pending never grows past a short sequence.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  KeyDecoder decoder;
  std::vector<Key> keys;
  while (input.remaining_bytes() > 0) {
    const auto byte = input.ConsumeIntegral<uint8_t>();
    if (byte == 0xFF) {
      EndKeyInputWait(decoder, keys);
      if (!decoder.pending.empty() || KeyInputDelay(decoder) != 0) std::abort();
      continue;
    }
    // Bytes above 0x7F stand for characters beyond ASCII, as the locale decodes them.
    const char32_t ch = byte < 0x80 ? byte : 0xA0 + static_cast<char32_t>(byte) * 7;
    FeedKeyInput(decoder, ch, keys);
    if (decoder.pending.size() > 40) std::abort();
  }
  EndKeyInputWait(decoder, keys);
  if (!decoder.pending.empty()) std::abort();
  for (const Key key : keys)
    if (IsNoKey(key) || (IsExtendedKey(key) && key.character != 0)) std::abort();
  return 0;
}
