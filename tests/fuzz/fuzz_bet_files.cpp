// Bet files from outside (the X files of a packet): the sums and counts over them, and the
// review that lists them.
#include <fuzzer/FuzzedDataProvider.h>

#include "data/bet_files.h"
#include "support.h"
#include "views/review_bets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const LoadedSport sport = FuzzSetUp(input.ConsumeBool());
  WriteFuzzFile("CARD.007", input.ConsumeRandomLengthString(62 * 12));
  WriteFuzzFile("XSTRAIT.007", input.ConsumeRandomLengthString(20 * 40));
  WriteFuzzFile("XOVER.007", input.ConsumeRandomLengthString(17 * 40));
  WriteFuzzFile("XPARLAY.007", input.ConsumeRandomLengthString(400));
  WriteFuzzFile("XTEASER.007", input.ConsumeRandomLengthString(400));
  (void)PendingAmount(sport);
  (void)CountCombos(sport);
  (void)CountGameBets(sport, input.ConsumeIntegralInRange<int>(-1, 20));
  QueueBrowsingKeys();
  RunGuarded([&sport] { ReviewBets(sport); });
  return 0;
}
