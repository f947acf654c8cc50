// How the tools' tests start the archiver helpers: the build's own programs, or the programs of
// another system through a runner (tests/tools/wine_tool.sh runs the Windows build's under
// wine, with the same table of packets).
#pragma once

#include <string>

// The shell command, quoted, that starts the helper ("kvunzip", "kvzip"); its arguments follow.
// With TALLYROOM_TOOL_RUNNER set, the runner is given the helper's name and the arguments.
std::string ToolCommand(const std::string& tool);
// True when the helpers under test are the Windows programs (TALLYROOM_TOOL_SYSTEM=windows),
// which refuse the names that Windows cannot hold as files.
bool ToolsAreWindows();
