// kvunzip -o ARCHIVE DIR
//
// Extracts every member of a ZIP archive into DIR, replacing files of the same name without
// asking; member names are stored in upper case. One line per member as it goes. The archive
// is refused as a whole, before anything is written, when a member would land outside DIR
// (absolute name, "..", a folder), is a link or a folder, is encrypted, when there are too many
// members or their declared sizes add up to too much. A damaged member (bad CRC, truncated,
// larger than declared) stops the run. Exit code 0 only when every member was extracted.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr zip_int64_t kMaxMembers = 10000;
constexpr zip_uint64_t kMaxTotalBytes = 64ull * 1024 * 1024;

int Refuse(const std::string& text) {
  std::fflush(stdout);
  std::fprintf(stderr, "kvunzip: %s\n", text.c_str());
  std::fflush(stderr);
  return 1;
}

std::string ZipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& ch : result)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return result;
}

// Empty when the name is a plain file name that stays inside the target directory.
std::string NameProblem(std::string_view name) {
  if (name.empty()) return "has no name";
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos)
    return "lies in a folder or outside the target";
  if (name.find("..") != std::string_view::npos) return "holds \"..\"";
  if (name == ".") return "is not a file name";
  for (char ch : name)
    if (static_cast<unsigned char>(ch) < 32) return "holds a control character";
  return {};
}

struct Member {
  zip_uint64_t index = 0;
  std::string name;  // as stored on disk: upper case
  zip_uint64_t size = 0;
  time_t mtime = 0;
  bool hasMtime = false;
};

// Checks every member before anything is written.
bool CheckMembers(zip_t* archive, std::vector<Member>& members, std::string& problem) {
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  if (count < 0) {
    problem = "cannot read the archive's directory";
    return false;
  }
  if (count > kMaxMembers) {
    problem = "the archive holds more than " + std::to_string(kMaxMembers) + " members";
    return false;
  }
  zip_uint64_t total = 0;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, i, 0, &st) != 0 || (st.valid & ZIP_STAT_NAME) == 0) {
      problem = "member " + std::to_string(i + 1) + " cannot be read";
      return false;
    }
    const std::string name = st.name;
    const std::string why = NameProblem(name);
    if (!why.empty()) {
      problem = "member \"" + name + "\" " + why;
      return false;
    }
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, i, 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX) {
      const mode_t type = static_cast<mode_t>(attributes >> 16) & S_IFMT;
      if (type == S_IFLNK) {
        problem = "member \"" + name + "\" is a symbolic link";
        return false;
      }
      if (type != 0 && type != S_IFREG) {
        problem = "member \"" + name + "\" is not a plain file";
        return false;
      }
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && st.encryption_method != ZIP_EM_NONE) {
      problem = "member \"" + name + "\" is encrypted";
      return false;
    }
    if ((st.valid & ZIP_STAT_SIZE) == 0) {
      problem = "member \"" + name + "\" has no size";
      return false;
    }
    total += st.size;
    if (st.size > kMaxTotalBytes || total > kMaxTotalBytes) {
      problem = "the members would unpack to more than 64 MiB";
      return false;
    }
    Member member;
    member.index = i;
    member.name = UpperCase(name);
    member.size = st.size;
    member.hasMtime = (st.valid & ZIP_STAT_MTIME) != 0;
    member.mtime = st.mtime;
    members.push_back(member);
  }
  return true;
}

bool WriteAll(int fd, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(fd, data + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

// Inflates one member into a temporary file of the directory and renames it over the
// member's name, so that a failed member never leaves a half file under its own name.
bool ExtractMember(zip_t* archive, int dirFd, const Member& member, zip_uint64_t& written,
                   std::string& problem) {
  zip_file_t* in = zip_fopen_index(archive, member.index, 0);
  if (in == nullptr) {
    problem = "\"" + member.name + "\": " + zip_strerror(archive);
    return false;
  }
  static const std::string tempPrefix = ".kvunzip-" + std::to_string(::getpid()) + "-";
  const std::string tempName = tempPrefix + std::to_string(member.index) + ".tmp";
  constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int out = ::openat(dirFd, tempName.c_str(), kCreateFlags, 0644);
  if (out < 0 && errno == EEXIST) {  // left behind by an earlier run that was killed
    ::unlinkat(dirFd, tempName.c_str(), 0);
    out = ::openat(dirFd, tempName.c_str(), kCreateFlags, 0644);
  }
  if (out < 0) {
    problem = "\"" + member.name + "\": cannot create: " + std::strerror(errno);
    zip_fclose(in);
    return false;
  }
  bool ok = true;
  zip_uint64_t got = 0;
  std::vector<char> buffer(65536);
  for (;;) {
    const zip_int64_t n = zip_fread(in, buffer.data(), buffer.size());
    if (n < 0) {
      problem = "\"" + member.name + "\" is damaged: " + zip_file_strerror(in);
      ok = false;
      break;
    }
    if (n == 0) break;
    got += static_cast<zip_uint64_t>(n);
    written += static_cast<zip_uint64_t>(n);
    if (got > member.size || written > kMaxTotalBytes) {
      problem = "\"" + member.name + "\" is larger than the archive says";
      ok = false;
      break;
    }
    if (!WriteAll(out, buffer.data(), static_cast<size_t>(n))) {
      problem = "\"" + member.name + "\": cannot write: " + std::strerror(errno);
      ok = false;
      break;
    }
  }
  if (ok && got != member.size) {
    problem = "\"" + member.name + "\" is truncated";
    ok = false;
  }
  if (zip_fclose(in) != 0 && ok) {
    problem = "\"" + member.name + "\" is damaged";
    ok = false;
  }
  if (ok && member.hasMtime) {
    const struct timespec times[2] = {{member.mtime, 0}, {member.mtime, 0}};
    ::futimens(out, times);
  }
  if (::close(out) != 0 && ok) {
    problem = "\"" + member.name + "\": cannot write: " + std::strerror(errno);
    ok = false;
  }
  if (ok && ::renameat(dirFd, tempName.c_str(), dirFd, member.name.c_str()) != 0) {
    problem = "\"" + member.name + "\": cannot replace: " + std::strerror(errno);
    ok = false;
  }
  if (!ok) ::unlinkat(dirFd, tempName.c_str(), 0);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "-o") args.erase(args.begin());
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: kvunzip -o ARCHIVE DIR\n");
    return 2;
  }
  const std::string& archivePath = args[0];
  const std::string& dir = args[1];

  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return Refuse("cannot open the folder " + dir + ": " + std::strerror(errno));

  int error = 0;
  zip_t* archive = zip_open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (archive == nullptr) {
    ::close(dirFd);
    return Refuse(archivePath + " is not a readable archive: " + ZipErrorText(error));
  }

  std::printf("Archive: %s\n", archivePath.c_str());
  std::fflush(stdout);
  std::vector<Member> members;
  std::string problem;
  bool ok = CheckMembers(archive, members, problem);
  zip_uint64_t written = 0;
  for (size_t i = 0; ok && i < members.size(); ++i) {
    std::printf("  Inflating: %s\n", members[i].name.c_str());
    std::fflush(stdout);
    ok = ExtractMember(archive, dirFd, members[i], written, problem);
  }
  zip_discard(archive);
  ::close(dirFd);
  if (!ok) return Refuse(problem);
  return 0;
}
