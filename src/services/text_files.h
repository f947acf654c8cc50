// Text files of lines ended by CR LF, read and written whole. A failure of the system is no
// result here: each function ends the program through the error handler with the failure
// number (a ProgramFailure, services/failure.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Reads the whole file's lines without their line ends (a lone LF also ends a line). A missing
// or unreadable file fails with the failure number for the error handler.
std::vector<std::string> ReadTextLines(std::string_view name);
// The writers below never write through a link or into a device or pipe at the name: that
// fails to the error handler.
// Creates or replaces the file with the lines, each ended by CR LF; fails to the error handler.
void WriteTextLines(std::string_view name, const std::vector<std::string>& lines);
// Creates or replaces the file with exactly these bytes; fails to the error handler.
void WriteWholeFile(std::string_view name, std::string_view bytes);
// Appends one line ended by CR LF, creating the file when missing; fails to the error handler.
void AppendTextLine(std::string_view name, std::string_view line);
