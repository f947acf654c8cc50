#include "platform/windows/child_process.h"

#include <windows.h>

#include <algorithm>
#include <memory>

#include "platform/windows/wide_text.h"

namespace {

constexpr int kCannotStart = 127;
// How often the runner looks for output and for the child's end while nothing arrives.
constexpr DWORD kPollMilliseconds = 10;

bool NeedsQuotes(std::wstring_view argument) {
  return argument.empty() || argument.find_first_of(L" \t\n\v\"") != std::wstring_view::npos;
}

void AppendQuoted(std::wstring_view argument, std::wstring& commandLine) {
  if (!NeedsQuotes(argument)) {
    commandLine += argument;
    return;
  }
  commandLine += L'"';
  size_t backslashes = 0;
  for (const wchar_t ch : argument) {
    if (ch == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a quote: then each is doubled and the quote escaped.
    commandLine.append(ch == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    commandLine += ch;
  }
  commandLine.append(backslashes * 2, L'\\');
  commandLine += L'"';
}

struct HandleClose {
  void operator()(HANDLE handle) const noexcept {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};
using OwnedHandle = std::unique_ptr<void, HandleClose>;

struct AttributeListFree {
  void operator()(LPPROC_THREAD_ATTRIBUTE_LIST list) const noexcept {
    DeleteProcThreadAttributeList(list);
    HeapFree(GetProcessHeap(), 0, list);
  }
};
using AttributeList = std::unique_ptr<_PROC_THREAD_ATTRIBUTE_LIST, AttributeListFree>;

// A list that lets the child inherit exactly these handles and no other of the program's.
AttributeList InheritOnly(HANDLE* handles, size_t count) {
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  auto* list = static_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(HeapAlloc(GetProcessHeap(), 0, size));
  if (list == nullptr) return nullptr;
  if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) {
    HeapFree(GetProcessHeap(), 0, list);
    return nullptr;
  }
  AttributeList owned(list);
  if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles,
                                 count * sizeof(HANDLE), nullptr, nullptr))
    return nullptr;
  return owned;
}

// A job that ends every process in it when its handle is closed.
OwnedHandle KillOnCloseJob() {
  OwnedHandle job(CreateJobObjectW(nullptr, nullptr));
  if (!job) return job;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
  return job;
}

bool PassAvailable(HANDLE pipe, ChildOutputSink passOutput, bool& ended) {
  DWORD available = 0;
  if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) {
    ended = true;  // every writer has closed its end
    return false;
  }
  if (available == 0) return false;
  char bytes[4096];
  DWORD got = 0;
  if (!ReadFile(pipe, bytes, std::min<DWORD>(available, sizeof bytes), &got, nullptr) || got == 0) {
    ended = true;
    return false;
  }
  passOutput(std::string_view(bytes, got));
  return true;
}

// Passes the output on until every writer is gone or the child has ended: a program it left
// running in the background does not hold up the result.
void PassOutputUntilEnd(HANDLE pipe, HANDLE process, ChildOutputSink passOutput) {
  bool ended = false;
  while (!ended) {
    if (PassAvailable(pipe, passOutput, ended)) continue;
    if (ended) break;
    if (WaitForSingleObject(process, kPollMilliseconds) == WAIT_OBJECT_0) {
      while (PassAvailable(pipe, passOutput, ended)) {
      }
      break;
    }
    passOutput({});  // quiet a moment: the sink shows what it held back
  }
}

// One of the system's forms of the path ("\\?\" form in, "\\?\" form out); empty when the
// call fails.
using PathFormCall = DWORD(WINAPI*)(LPCWSTR, LPWSTR, DWORD);
std::wstring PathForm(PathFormCall call, const std::wstring& path) {
  const DWORD needed = call(path.c_str(), nullptr, 0);
  if (needed == 0) return {};
  std::wstring form(needed, L'\0');
  const DWORD length = call(path.c_str(), form.data(), needed);
  if (length == 0 || length >= needed) return {};
  form.resize(length);
  return form;
}

// The system starts no program from a path as long as the old path limit, nor in a current
// folder as long (wine fails the one and breaks on the other): such a path is given in its
// short form, which names the same file, in the "\\?\" form (wine finds a short name only
// so). A path that may hold short names (a "~", as when the program was started by its short
// name) is made long where it then fits, else kept in the "\\?\" form. Where the volume keeps
// no short names a long path stays long and the start fails as before.
std::wstring StartablePath(const std::wstring& path) {
  const bool fits = path.size() < MAX_PATH;
  if (fits && path.find(L'~') == std::wstring::npos) return path;
  std::wstring whole = path.starts_with(L"\\\\?\\") ? path : L"\\\\?\\" + path;
  const std::wstring longPath = PathForm(GetLongPathNameW, whole);
  if (longPath.starts_with(L"\\\\?\\") && !longPath.starts_with(L"\\\\?\\UNC\\") &&
      longPath != whole && longPath.size() - 4 < MAX_PATH)
    return longPath.substr(4);
  if (fits) return whole;
  const std::wstring shortPath = PathForm(GetShortPathNameW, whole);
  return shortPath.empty() ? whole : shortPath;
}

// The folder the child starts in: this program's own, in a form the system starts it in;
// empty when the child may simply inherit it.
std::wstring ChildFolder() {
  const DWORD needed = GetCurrentDirectoryW(0, nullptr);
  if (needed == 0 || needed < MAX_PATH - 1) return {};
  std::wstring folder(needed, L'\0');
  const DWORD length = GetCurrentDirectoryW(needed, folder.data());
  if (length == 0 || length >= needed) return {};
  folder.resize(length);
  return StartablePath(folder);
}

int Run(const std::wstring& program, std::wstring commandLine, ChildOutputSink passOutput) {
  const std::wstring application = StartablePath(program);
  const std::wstring folder = ChildFolder();
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return kCannotStart;
  const OwnedHandle reader(readEnd);
  OwnedHandle writer(writeEnd);
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  const OwnedHandle nothing(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        &inheritable, OPEN_EXISTING, 0, nullptr));
  if (nothing.get() == INVALID_HANDLE_VALUE) return kCannotStart;

  HANDLE inherited[] = {nothing.get(), writeEnd};
  const AttributeList attributes = InheritOnly(inherited, 2);
  if (!attributes) return kCannotStart;
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = nothing.get();
  startup.StartupInfo.hStdOutput = writeEnd;
  startup.StartupInfo.hStdError = writeEnd;
  startup.lpAttributeList = attributes.get();

  const OwnedHandle job = KillOnCloseJob();
  PROCESS_INFORMATION child{};
  // No console of its own window: the child writes only to the pipe and reads no keys.
  if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                      CREATE_SUSPENDED | CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup.StartupInfo, &child))
    return kCannotStart;
  const OwnedHandle process(child.hProcess);
  const OwnedHandle thread(child.hThread);
  if (job) AssignProcessToJobObject(job.get(), child.hProcess);
  ResumeThread(child.hThread);
  writer.reset();  // the child's end: the pipe breaks once the child and its own are done

  PassOutputUntilEnd(readEnd, child.hProcess, passOutput);
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD exitCode = kCannotStart;
  if (!GetExitCodeProcess(child.hProcess, &exitCode)) return kCannotStart;
  return static_cast<int>(exitCode);
}

}  // namespace

bool CommandLineOf(const std::vector<std::string>& arguments, std::wstring& commandLine) {
  commandLine.clear();
  std::wstring wide;
  for (const std::string& argument : arguments) {
    if (argument.find('\0') != std::string::npos || !WideFromUtf8(argument, wide)) return false;
    if (!commandLine.empty()) commandLine += L' ';
    AppendQuoted(wide, commandLine);
  }
  return true;
}

int RunChildProcess(std::string_view program, const std::vector<std::string>& arguments,
                    ChildOutputSink passOutput) {
  std::wstring application;
  std::wstring commandLine;
  if (!SystemPath(program, application) || !CommandLineOf(arguments, commandLine))
    return kCannotStart;
  return Run(application, std::move(commandLine), passOutput);
}

// Here the child runs only when its output is wanted: the command is kept until then.
bool StartChildProcess(std::string_view program, const std::vector<std::string>& arguments,
                       StartedChild& child) {
  child = StartedChild{};
  child.process = 0;
  child.program = std::string(program);
  child.arguments = arguments;
  return true;
}

int FinishChildProcess(StartedChild& child, ChildOutputSink passOutput) {
  if (child.process < 0) return kCannotStart;
  const int code = RunChildProcess(child.program, child.arguments, passOutput);
  child = StartedChild{};
  return code;
}

void AbandonChildProcess(StartedChild& child) { child = StartedChild{}; }
