// The questions of a first start: where the download packets are found and where the upload
// packets go.
#pragma once

#include <string>

// Asks for both directories, checks them and writes KAVEL.CFG; ends the program when one of
// them does not exist.
void ConfigScreen();
// The field of ReadField, but the answer keeps the case in which it was typed (directory
// names on Linux are case-sensitive).
std::string ReadFieldRaw(int maxLength, int& lastKey);
