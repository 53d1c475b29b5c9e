/*
 * Lets a driver script check that a run does not use ever more memory or leave files open. A
 * script first sets a mark, which stores the peak memory and the number of open files under a
 * label, and later commands compare fresh readings with it. The marks live in one map shared by
 * the handlers for the life of the process, so a mark has to be set before a check names it. The
 * limit on a plain number of files needs no mark.
 */
#include "program/ResourceCommands.h"

#include <fmt/format.h>
#include <sys/resource.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/driver/Driver.h"

namespace sw {
namespace {

// The process's peak resident memory so far (VmHWM), in KiB.
long PeakKiB() {
  // Linux gives ru_maxrss in KiB. It is a high-water mark, so freeing memory does not lower it. A
  // failed call gives -1, which memory-mark tests for.
  rusage usage{};
  if (::getrusage(RUSAGE_SELF, &usage) != 0) return -1;
  return usage.ru_maxrss;
}

// Files, sockets and pipes the process holds open now (the entries of
// /proc/self/fd, less the one the listing itself opens).
int OpenFiles() {
  std::error_code ec;
  int n = 0;
  // The error_code forms keep a failed listing from throwing; an error ends the loop and gives -1.
  // With only descriptors 0, 1 and 2 open, the listing also shows its own, so n is 4 and the
  // result 3.
  for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec))
    ++n;
  return ec ? -1 : n - 1;
}

struct Mark {
  long peakKiB;
  int openFiles;
};

std::map<std::string, Mark>& Marks() {
  static std::map<std::string, Mark> marks;
  return marks;
}

}  // namespace

// Has no guard of its own against a second call; RegisterProgramDriverCommands calls it behind its
// own flag.
void RegisterResourceDriverCommands() {
  using A = ArgSpec;
  Driver::RegisterCommand(
      "memory-mark", {A{"LABEL"}}, "log peak memory and open files now and keep them under LABEL",
      [](Driver&, const ScriptCommand& c) -> Status {
        const Mark mark{PeakKiB(), OpenFiles()};
        // Both readings are checked before the mark is stored, so a failed one leaves an earlier
        // mark under the label untouched.
        if (mark.peakKiB < 0 || mark.openFiles < 0)
          return MakeError("the process's resources cannot be read");
        // Using a label again replaces its mark.
        Marks()[c.Text(0)] = mark;
        Log::Info("memory {}: peak {} KiB, {} open files", c.Text(0), mark.peakKiB, mark.openFiles);
        return Status::Ok();
      });
  Driver::RegisterCommand(
      "expect-memory-growth-at-most", {A{"LABEL"}, A{"MIB", ArgKind::Number}},
      "peak memory has grown by at most MIB MiB since the mark LABEL",
      [](Driver&, const ScriptCommand& c) -> Status {
        // find is used because operator[] would create a zero mark for an unknown label.
        auto it = Marks().find(c.Text(0));
        if (it == Marks().end()) return MakeError("no memory mark '" + c.Text(0) + "'");
        const long now = PeakKiB();
        // From 204800 KiB to 256000 KiB is 51200 / 1024 = 50 MiB, which still passes a limit of
        // 50.
        const double grown = static_cast<double>(now - it->second.peakKiB) / 1024.0;
        Log::Info("memory since {}: peak {} KiB, grown {:.1f} MiB", c.Text(0), now, grown);
        if (grown > c.Number(1))
          return MakeError(
              fmt::format("peak memory grew by {:.1f} MiB since '{}' ({} KiB to {} KiB), over {} MiB", grown,
                          c.Text(0), it->second.peakKiB, now, c.Number(1)));
        return Status::Ok();
      });
  Driver::RegisterCommand(
      "expect-open-files-at-most", {A{"N", ArgKind::Integer}},
      "the process holds at most N open files (sockets and pipes count)",
      [](Driver&, const ScriptCommand& c) -> Status {
        const int open = OpenFiles();
        if (open < 0) return MakeError("/proc/self/fd cannot be read");
        if (open > c.Int(0)) return MakeError(fmt::format("{} files are open, more than {}", open, c.Int(0)));
        return Status::Ok();
      });
  Driver::RegisterCommand("expect-open-files-at-most-mark", {A{"LABEL"}},
                          "the process holds no more open files than at the mark LABEL",
                          [](Driver&, const ScriptCommand& c) -> Status {
                            // Uses the same marks as the memory check, so one memory-mark serves
                            // both. The count is of files open now, so those opened and closed
                            // since the mark do not matter.
                            auto it = Marks().find(c.Text(0));
                            if (it == Marks().end()) return MakeError("no memory mark '" + c.Text(0) + "'");
                            const int open = OpenFiles();
                            if (open < 0) return MakeError("/proc/self/fd cannot be read");
                            if (open > it->second.openFiles)
                              return MakeError(fmt::format("{} files are open, {} at '{}'", open,
                                                           it->second.openFiles, c.Text(0)));
                            return Status::Ok();
                          });
}

}  // namespace sw
