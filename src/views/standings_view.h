#pragma once

// The standings of the sport in use, ranked by winning percentage (by division for pro sports).
void StandingsView();
