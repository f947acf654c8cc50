#pragma once

// The dialogue that places straight, parlay and teaser bets on the card in use.
void BetEntry();
