// The end of the run: the upload packets of the bets placed and the final screen.
#pragma once

#include <string>
#include <string_view>

// Builds the upload packet of every available sport, shows what to upload and ends the program.
// A problem with a packet stays on the screen until a key is pressed.
[[noreturn]] void EndOfRun();
// Packs the new bet files of the loaded sport's card and KVCONFIG.DAT into the packet in
// workDir and copies it to the upload directory; problems are shown and the run goes on.
void BuildUploadPacket(std::string_view packetName);
// The tolerance as KVCONFIG.DAT stores it: the shortest decimal text without a zero before
// the point (0, .5, 6.5, 7).
std::string ToleranceConfigText(float tolerance);
