// Files whose every change is one rename of a whole file, on the disk with its folder before
// the call returns: a stop at any moment leaves the old file or the new one, never a part.
// Each reports its failure as a DOS error code (0 for success); none ends the program.
#pragma once

#include <string_view>

// Writes the bytes under a hidden name beside the file, flushes them, renames the copy over the
// file and flushes the folder. Never writes through a link (the copy is made new). 0 or a DOS
// error code; on a failure the old file is as it was.
int ReplaceFileDurably(std::string_view path, std::string_view bytes);
// Renames and flushes the folders of both names. 0 or a DOS error code.
int RenameDurably(std::string_view from, std::string_view to);
// Removes the file and flushes its folder. 0 or a DOS error code (a missing file is 0).
int RemoveDurably(std::string_view path);
// Flushes what the ordinary file holds to the disk (opened to write, nothing changed; a link
// is not followed). 0 or a DOS error code.
int FlushFileDurably(std::string_view path);
