#pragma once

// Lists the bets on file of the card in use with their results and money.
void ReviewBets();
// Prints the open picks of the parlay (teaser false) or teaser being built by bet entry.
void OpenPickList(bool teaser);
