// Paths as the system spells them: how a path is put together and taken apart, which names are
// hidden, what a program file is called and where the user's own data belong. Nothing here
// touches the disk, ends the program or fails: a question about a path has an answer for any
// text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The separator that this program puts between the steps of a path it makes ('/' here).
char PathSeparator();

// True for a character that separates two steps of a path.
bool IsPathSeparator(char ch);
// True when the path names the same file whatever folder the program stands in.
bool IsAbsolutePath(std::string_view path);
// True for the root of the file system itself.
bool IsRootPath(std::string_view path);
// The root that starts the path ("/" here); empty for a path that starts with a step.
std::string_view RootOf(std::string_view path);
// True when the last character separates steps (the root is not a name ending in one).
bool EndsWithSeparator(std::string_view path);

// dir + separator + name, the separator only where dir does not already end in one; an empty
// dir gives the name under the root.
std::string JoinPath(std::string_view dir, std::string_view name);
// The folder part of a path: "." for a bare name, the root for a name just under it.
std::string DirectoryOf(std::string_view path);
// The last step of a path: what follows its last separator (the whole of a bare name).
std::string_view NameOf(std::string_view path);
// The path with its last step replaced by name (name alone for a bare name).
std::string SiblingPath(std::string_view path, std::string_view name);
// The steps between the separators, in order, empty steps included ("a//b/" gives "a", "",
// "b", ""); an absolute path's root is not a step.
std::vector<std::string_view> PathSteps(std::string_view path);
// The folders on the way to the path, each as a path, the path itself last ("/a/b" gives "/a"
// and "/a/b"); the root only for the root itself. Empty for an empty path.
std::vector<std::string> FoldersOnTheWay(std::string_view path);

// True for a name that folder listings leave out unless asked.
bool IsHiddenName(std::string_view name);
// The hidden name made of a name: a temporary file's, beside the file it stands in for.
std::string HiddenName(std::string_view name);

// The file name of a program of the given base name ("kvunzip" here).
std::string ProgramFileName(std::string_view baseName);

// The user's home folder; empty when the system does not say or says something that is not an
// absolute path.
std::string UserHomeFolder();
// The folder in which the system keeps programs' data for this user, the program's own folder
// to be made under it; empty when the system does not say.
std::string UserDataBaseFolder();
// The name of the program's own folder in that one, spelt as the system's programs spell theirs
// ("tallyroom" here).
std::string_view UserDataFolderName();
// Where the program's own data folder is, as words for its usage text (which goes on after them
// on the same line).
std::string UserDataFolderForHelp();
// What the user sets to give the program a data folder of their own, as words for a message.
std::string_view UserDataFolderSetting();
// The system's own argument that asks a program for its usage, taken as --help is ("/?" on
// Windows); empty where the system has none.
std::string_view SystemHelpArgument();
// Where the player reads the manual, as words for the usage text's last line.
std::string_view ManualForHelp();
