// The pieces that the sample download packets of the betting, shell and fault tests share.
#pragma once

#include <string>
#include <vector>

#include "testing/packet_writer.h"

// Game g of a sample card: visitor 2g-1 at home 2g, the home team favoured by 3.5 with a total
// of 44, on 12 September 1993 at 1 pm, without a remark.
GameRecord SampleGame(int g);

// The KAVEL.DAT record of a sample packet: its first line, the sport and its card, and the
// teams by name, with short codes when they are given. The money, the limits and the bet types
// are the caller's.
OfflineData SampleKavel(const std::string& sportName, int card,
                        const std::vector<std::string>& teams,
                        const std::vector<std::string>& codes = {});
// The teams of a KAVEL.DAT record: their count, their names from entry 1 on (entry 0 blank) and
// their short codes, blank when none are given.
void SetSampleTeams(OfflineData& kavel, const std::vector<std::string>& teams,
                    const std::vector<std::string>& codes = {});
// prefix + "1", ... prefix + count.
std::vector<std::string> NumberedNames(const std::string& prefix, int count);
