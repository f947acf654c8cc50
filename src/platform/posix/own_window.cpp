// A terminal outlives the program that ran in it: nothing to keep open.
#include "platform/terminal_console.h"

void KeepOwnWindowUntilRead() {}
