/*
 * Keeps one pointer to the backend in use, starting at a built-in table so that it is valid before
 * any installation.
 */
#include "platform/console_backend.h"

#include "platform/keys.h"

namespace {

void NullPresent(const Cell*, int, int, bool, int) {}
bool NullReadKey(Key& key, bool) {
  key = kKeyEscape;
  return true;
}
void NullBeep() {}
void NullPause(int) {}
bool NullKeysEnded() { return true; }
const ConsoleBackend kNullBackend{NullPresent, NullReadKey, NullBeep, NullPause, NullKeysEnded};
const ConsoleBackend* installed = &kNullBackend;

}  // namespace

void InstallConsoleBackend(const ConsoleBackend* backend) {
  // Only the pointer is kept, so the table must outlive its use.
  installed = backend ? backend : &kNullBackend;
}

const ConsoleBackend& InstalledConsoleBackend() { return *installed; }
