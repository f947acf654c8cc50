#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/child_process.h"
#include "support/temp_dir.h"

namespace {

std::string output;
void Collect(std::string_view bytes) { output += bytes; }

void MakeExecutable(const std::string& path) { ::chmod(path.c_str(), 0755); }

// Runs the program with the arguments and gives its exit code; its output is in output.
int RunChild(const std::string& program, const std::vector<std::string>& arguments) {
  output.clear();
  return RunChildProcess(program, arguments, Collect);
}

}  // namespace

// Each argument reaches the program as it is, whatever a command interpreter would make of it.
TEST(ChildProcess, ArgumentsArriveWholeAndUnread) {
  const std::vector<std::string> words = {"",        "two words", "it's",  "$HOME", "*",
                                          "a\"b\\c", "; exit 9",  "$(id)", "\ttab", "@list"};
  std::vector<std::string> arguments = {"printf", "[%s]\\n"};
  arguments.insert(arguments.end(), words.begin(), words.end());
  ASSERT_EQ(RunChild("/usr/bin/printf", arguments), 0);
  std::string expected;
  for (const std::string& word : words) expected += "[" + word + "]\r\n";
  EXPECT_EQ(output, expected);
}

TEST(ChildProcess, TheProgramsNameIsItsFirstArgument) {
  EXPECT_EQ(RunChild("/bin/sh", {"given-name", "-c", "printf '%s' \"$0\""}), 0);
  EXPECT_EQ(output, "given-name");
  // Without arguments the program's path is its name.
  TempDir temp;
  const std::string script = temp.Join("show name");
  WriteFileBytes(script, "#!/bin/sh\nprintf '%s|%s' \"$0\" \"$#\"\n");
  MakeExecutable(script);
  EXPECT_EQ(RunChild(script, {}), 0);
  EXPECT_EQ(output, script + "|0");
}

TEST(ChildProcess, WhatCannotStartIs127) {
  TempDir temp;
  const std::string notExecutable = temp.Join("plain");
  WriteFileBytes(notExecutable, "#!/bin/sh\nexit 0\n");
  const std::string noInterpreter = temp.Join("no-shebang");
  WriteFileBytes(noInterpreter, "exit 0\n");  // a command interpreter would have run it
  MakeExecutable(noInterpreter);
  for (const std::string& program : {std::string("/no/such/program"), std::string(), notExecutable,
                                     noInterpreter, temp.path, std::string("/bin/sh\0-c", 9)}) {
    SCOPED_TRACE(program);
    EXPECT_EQ(RunChild(program, {"x"}), 127);
    EXPECT_EQ(output, "");
  }
  EXPECT_EQ(RunChild("/bin/sh", {"sh", std::string("-c\0exit 3", 9)}), 127);
}
