/*
 * Turns a strace recording into a list of numbered calls, thins that list, and puts a fault at one
 * chosen call of a later run. The two halves meet in the numbers: the occurrence counted while
 * reading becomes strace's "when=", and a helper's run number is compared with a count kept by the
 * script that replaces it. That count lives in the installation's root folder and begins only once
 * the mark file is there, so the mark has to be made at the point from which the recording's
 * helper runs are to be matched.
 */
#include "fault_points.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

namespace {

constexpr const char* kStrace = "/usr/bin/strace";
constexpr const char* kHelpers[] = {"kvzip", "kvunzip"};

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ArmedMark(const Installation& install) { return install.root + "/helper-runs"; }

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  // A quote cannot be escaped inside single quotes in sh, so each one closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (const char ch : text) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

}  // namespace

std::vector<FaultPoint> RecordedPoints(const std::string& tracePath) {
  struct Process {
    std::string name;  // empty: the program; "-": not counted
    int run = 0;
  };
  std::vector<FaultPoint> points;
  std::map<long, Process> processes;
  std::map<std::tuple<long, std::string>, int> seen;
  std::map<std::string, int> helperRuns;
  long program = -1;
  std::ifstream in(tracePath);
  std::string line;
  while (std::getline(in, line)) {
    char* rest = nullptr;
    const long pid = std::strtol(line.c_str(), &rest, 10);
    if (rest == line.c_str()) continue;
    const std::string text = std::string(rest).substr(std::string(rest).find_first_not_of(' '));
    size_t end = 0;
    while (end < text.size() &&
           (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) {
      ++end;
    }
    if (end == 0 || end >= text.size() || text[end] != '(') continue;  // signals, exits, resumed
    const std::string call = text.substr(0, end);
    if (program < 0) {
      program = pid;
      processes[pid] = {};
      if (call == "execve") continue;  // strace's own exec of the program
    }
    // A process first seen by any call is uncounted until it executes a helper; this keeps a
    // forked child's calls before its exec out of the list.
    if (processes.count(pid) == 0) processes[pid] = {"-", 0};
    if (pid != program && call == "execve") {
      const size_t open = text.find('"');
      const size_t close = text.find('"', open + 1);
      const std::string name = BaseName(text.substr(open + 1, close - open - 1));
      processes[pid] = {"-", 0};
      for (const char* helper : kHelpers) {
        // Each exec of a helper opens a new run, so the second kvzip gets run 2 whatever its
        // process id. Any other program stays "-".
        if (name == helper) processes[pid] = {name, ++helperRuns[name]};
      }
      continue;
    }
    const Process& process = processes[pid];
    if (process.name == "-") continue;
    FaultPoint point;
    point.process = process.name;
    point.run = process.run;
    point.call = call;
    // Skipped calls never reach this counter, so a helper's first openat after its exec is no. 1,
    // as it is when strace starts that helper by itself.
    point.occurrence = ++seen[{pid, call}];
    point.line = text.size() > 110 ? text.substr(0, 110) + "..." : text;
    points.push_back(point);
  }
  return points;
}

std::vector<FaultPoint> SampledPoints(const std::vector<FaultPoint>& points, int mostPerCall,
                                      int offset) {
  if (mostPerCall <= 0) return points;
  std::map<std::tuple<std::string, int, std::string>, int> counts;
  for (const FaultPoint& point : points) ++counts[{point.process, point.run, point.call}];
  std::vector<FaultPoint> kept;
  for (const FaultPoint& point : points) {
    const int count = counts[{point.process, point.run, point.call}];
    // Rounded up to stay within the limit: 10 calls with at most 4 give 13 / 3 rounded by the
    // formula (10 + 3) / 4 = 3, and offset 4 then keeps occurrences 2, 5 and 8.
    const int stride = (count + mostPerCall - 1) / mostPerCall;
    if ((point.occurrence - 1) % stride == offset % stride) kept.push_back(point);
  }
  return kept;
}

void StartCountingHelperRuns(const Installation& install) {
  // Only the file's existence matters; opening it for appending creates it and leaves it empty.
  std::ofstream(ArmedMark(install), std::ios::app).flush();
}

bool ArmFault(const Installation& install, const FaultPoint& point, const std::string& action,
              const std::string& tracePath, std::vector<std::string>& straceArgs) {
  const std::vector<std::string> strace = {
      kStrace, "-q",
      "-o",    tracePath,
      "-e",    "trace=" + point.call,
      "-e",    "inject=" + point.call + ":" + action + ":when=" + std::to_string(point.occurrence)};
  straceArgs.clear();
  if (point.process.empty()) {
    straceArgs = strace;
    return true;
  }
  // The helper's own file is a link to the built one: the script takes its place, the built
  // one stays where the link pointed (the template's folder).
  const std::string helper = install.ProgramDir() + "/" + point.process;
  const std::string real = install.root + "/real-" + point.process;
  // Must come before the script is opened: truncating the helper while it is still a link would
  // overwrite the built program that every installation shares.
  if (rename(helper.c_str(), real.c_str()) != 0) return false;
  std::string command;
  for (const std::string& arg : strace) command += Quoted(arg) + " ";
  const std::string runs = install.root + "/runs-" + point.process;
  std::ofstream script(helper, std::ios::trunc);
  // Each run after the mark adds a line to the runs file and then counts the lines, so the third
  // run finds 3 and, if that is the point's run, goes through strace. All others execute the real
  // helper directly, with their arguments unchanged.
  script << "#!/bin/sh\n"
         << "if [ -e " << Quoted(ArmedMark(install)) << " ]; then\n"
         << "  echo >> " << Quoted(runs) << "\n"
         << "  if [ \"$(wc -l < " << Quoted(runs) << ")\" -eq " << point.run << " ]; then\n"
         << "    exec " << command << Quoted(real) << " \"$@\"\n"
         << "  fi\n"
         << "fi\n"
         << "exec " << Quoted(real) << " \"$@\"\n";
  script.close();
  // The stream is tested after close, when buffered text has been written out and a failure shows.
  // A new file is not executable, hence the chmod.
  return static_cast<bool>(script) && chmod(helper.c_str(), 0755) == 0;
}

bool FaultReached(const std::string& tracePath, const std::string& action) {
  const bool kill = action == "signal=KILL";
  std::ifstream in(tracePath);
  std::string line;
  while (std::getline(in, line)) {
    // A death by SIGKILL counts only when a kill was the action; for an injected error it would
    // not show that the call was failed.
    if (line.find("(INJECTED)") != std::string::npos ||
        (kill && line.find("killed by SIGKILL") != std::string::npos)) {
      return true;
    }
  }
  return false;
}

std::string Describe(const FaultPoint& point) {
  std::string where = point.process.empty() ? std::string("the program")
                                            : point.process + " run " + std::to_string(point.run);
  return where + ", " + point.call + " no. " + std::to_string(point.occurrence);
}
