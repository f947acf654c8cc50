// A fresh directory under /tmp (on Windows the user's folder for temporary files) for one test,
// removed with everything in it afterwards.
#pragma once

#include <string>
#include <string_view>

struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path;
  std::string Join(std::string_view name) const;
};

// Writes bytes to a file, replacing it; reads a whole file (empty when missing).
void WriteFileBytes(const std::string& path, std::string_view bytes);
std::string ReadFileBytes(const std::string& path);
