// How the start ends when a directory it needs is missing or cannot be written.
#pragma once

#include <string_view>

#include "shell/run_state.h"

// The message in light magenta, and the program ends with exit code 1.
[[noreturn]] void EndWithDirectoryMessage(std::string_view message);
constexpr std::string_view kDownloadIsWorkMessage =
    "Download Directory Cannot Be A Work Directory...";
constexpr std::string_view kUploadIsWorkMessage = "Upload Directory Cannot Be A Work Directory...";
// The work directories are emptied at every start: a download or upload directory that is one
// of them would lose its packets. Ends with the message when the directory is one.
void EndIfWorkDirectory(const RunState& run, std::string_view dir, std::string_view message);
