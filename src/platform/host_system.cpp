// The machine's own answers, linked into the program.
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/host.h"

std::string HostProgramPath() { return ProgramFilePath(); }
std::string HostDate() { return SystemDate(); }
std::string HostTime() { return SystemTime(); }
