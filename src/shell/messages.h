// The title banner, the closing screen and the run-wide error handler.
#pragma once

#include <string_view>

// 17 blanks and the title in bright white, then an empty row; leaves light green on black.
void TitleBanner();
// The title banner on row 11, white on black, three line ends, and the program ends with the
// exit code (non-zero when the run ends because of a failure).
[[noreturn]] void ClosingScreen(int exitCode = 0);
// Shows "Error! #" and the failure's text and pauses for a key.
void ShowFailure(int failureNumber);
// Shows the failure, pauses, and ends with the closing screen.
[[noreturn]] void ErrorHandler(int failureNumber);
// The text the error handler shows for a failure number.
const char* FailureText(int failureNumber);
