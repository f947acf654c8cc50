// The journal of a work directory: what the run did last on the way of its bets to the upload
// directory, written whole (a rename, flushed with the folder) before each step. The states and
// moves it records are told at the top of shell/recovery.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr const char* kJournalName = "BETS.JNL";

struct BetJournal {
  bool there = false;  // read from the disk
  int card = 0;        // the card whose bet files the run writes
  // The modification time of the download packet the run unpacked (0: unknown).
  int64_t downloadSeconds = 0;
  int64_t downloadNanoseconds = 0;
  std::string allowLineChange = "Y";
  std::string tolerance = "7";
  // An upload packet whose bet files are being moved into the work directory, with what each
  // file carried ("STRAIT.007=40 OVER.007=17"); joined once all of them are there.
  std::string joining;
  std::string carried;
  bool joined = false;
  // The name in the upload directory that the packet is going to, and whether it is there;
  // with the packet's length and check number, by which a start after a stop knows whether the
  // file under that name is this packet or another copy's (0 0: not known).
  std::string delivering;
  uint64_t deliveringLength = 0;
  uint64_t deliveringCheck = 0;
  bool delivered = false;
};

// The journal of the directory; `there` is false when there is none or it is not ours (cut, too
// long, no ordinary file). One that cannot be looked at or read fails to the error handler.
BetJournal ReadBetJournal(std::string_view dir);
// 0 when the journal is on the disk, else a DOS error code (the step it announces must then
// not be taken).
int WriteBetJournal(std::string_view dir, const BetJournal& journal);
// Whether a packet of that time was made after the download packet was (the journal knows it).
bool NewerThanDownload(const BetJournal& journal, int64_t seconds, int64_t nanoseconds);
