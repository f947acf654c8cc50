/*
 * Picks the helpers' command line and expected system from environment variables, read anew at
 * each call.
 */
#include "tool_command.h"

#include <cstdlib>
#include <string_view>

#include "support/shell_quote.h"

std::string ToolCommand(const std::string& tool) {
  const char* runner = std::getenv("TALLYROOM_TOOL_RUNNER");
  // A runner variable set to nothing counts as unset.
  if (runner != nullptr && *runner != '\0') return ShellQuote(runner) + " " + tool;
  return ShellQuote(std::string(TALLYROOM_BIN_DIR) + "/" + tool);
}

bool ToolsAreWindows() {
  const char* system = std::getenv("TALLYROOM_TOOL_SYSTEM");
  return system != nullptr && std::string_view(system) == "windows";
}
