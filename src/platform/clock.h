// The system clock.
#pragma once

#include <string>

// The local date as "MM-DD-YYYY" and time as "HH:MM:SS", 24-hour.
std::string SystemDate();
std::string SystemTime();
