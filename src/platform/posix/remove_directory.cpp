/*
 * Removes an empty directory, turning errno into a FileError.
 */
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_system.h"

FileError RemoveDirectory(std::string_view name) {
  // With a NUL inside, rmdir would see a shorter path and could remove another directory.
  if (name.empty() || name.find('\0') != std::string_view::npos) return FileError::kNotFound;
  const std::string cName(name);
  if (::rmdir(cName.c_str()) != 0) return FileErrorFromErrno(errno);
  return FileError::kNone;
}
