// The testing library's answers of the machine: the system's, unless a test has set them.
#include "testing/test_hooks.h"

#include <string>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/host.h"

namespace {

std::string programDirForTests;
std::string fixedDate;
std::string fixedTime;

}  // namespace

void SetProgramDirForTests(std::string_view dir) { programDirForTests = dir; }

void SetClock(std::string_view date, std::string_view time) {
  fixedDate = date;
  fixedTime = time;
}

std::string HostProgramPath() {
  if (programDirForTests.empty()) return ProgramFilePath();
  return JoinPath(programDirForTests, ProgramFileName("tallyroom"));
}

std::string HostDate() { return fixedDate.empty() ? SystemDate() : fixedDate; }

std::string HostTime() {
  if (!fixedDate.empty()) return fixedTime.empty() ? "12:00:00" : fixedTime;
  return SystemTime();
}
