// A sport's work directory for the bet entry, payoff and team statistics tests: five games on
// card 7, ten teams.
#pragma once

#include <string>

#include "data/loaded_sport.h"
#include "support/temp_dir.h"
#include "testing/packet_writer.h"

struct BettingFixture {
  TempDir dir;
  DownloadPacket packet;
  LoadedSport sport;  // the sport in use once installed

  // pro: PRO FOOTBALL with short names; otherwise COLLEGE FOOTBALL.
  explicit BettingFixture(bool pro = false);
  // Writes the packet's files and makes them the sport in use.
  void Install();
  std::string File(const std::string& name) const;
};

// Queues an answer to a field of the given width: the text, then Enter unless the text fills it.
void Answer(const std::string& text, int width);
