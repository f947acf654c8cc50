// A file's times for tests that age files or put them back as they were, through the platform's
// own calls, on every system alike.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_system.h"

// The file's access and modification times; all zero when it cannot be read.
FileTimes TimesOf(const std::string& path);
bool SetTimesOf(const std::string& path, const FileTimes& times);
// Both times moved by that many seconds (to the whole second).
bool MoveTimesOf(const std::string& path, int64_t seconds);
