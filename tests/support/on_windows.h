// True in the Windows build: a test about something that only POSIX systems have (pty,
// terminfo, CUPS, links, named pipes, permission bits) skips there with its reason, as in
// if (kOnWindows) GTEST_SKIP() << "...".
#pragma once

#ifdef _WIN32
inline constexpr bool kOnWindows = true;
#else
inline constexpr bool kOnWindows = false;
#endif
