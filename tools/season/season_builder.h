// The sample season: one download packet per sport, as a board would send them, built from a
// seed and a date so that the same pair always gives the same files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/sport.h"
#include "season_calendar.h"
#include "testing/packet_writer.h"

constexpr uint64_t kDefaultSeasonSeed = 1993;

// The packet of one sport (1 pro football .. 4 college basketball) for the day.
DownloadPacket BuildSamplePacket(Sport sport, const CivilDate& date, uint64_t seed);

// File name of the sport's download packet ("WGR_PFB.DWN").
std::string SamplePacketName(Sport sport);

// Writes the four packets into the folder, saying in written what each one is (its path, sport,
// card and number of games, a line each); false with the reason in error when one cannot be
// written.
bool WriteSampleSeason(std::string_view folder, const CivilDate& date, uint64_t seed,
                       std::vector<std::string>& written, std::string& error);
