// The two answers of the machine that tests give themselves: where the program file is and
// what time it is. The program links the system's answers (host_system.cpp, built as the
// library tallyroom_host); tests link the testing library, whose answers they can set.
#pragma once

#include <string>

// The full path of the running program file; empty when unknown.
std::string HostProgramPath();
// The local date as "MM-DD-YYYY" and time as "HH:MM:SS", 24-hour.
std::string HostDate();
std::string HostTime();
