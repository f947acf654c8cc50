// The framed, optionally titled and shadowed box drawn straight into the screen cells.
#pragma once

#include <cstdint>
#include <string_view>

#include "services/colours.h"

struct WindowParams {
  int16_t top = 1;
  int16_t left = 1;
  int16_t bottom = 1;
  int16_t right = 1;
  int16_t frameStyle = 1;  // 1 single, 2 double, 3 double sides, 4 double edges, 5 half blocks
  int16_t foreground = kWhite;
  int16_t background = kBlack;
  int16_t explode = 0;
  int16_t shadow = 0;
  int16_t titleColour = kBrightWhite;
};

void WINDMAN(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t frameStyle,
             int16_t foreground, int16_t background, int16_t explode, int16_t shadow,
             int16_t titleColour, std::string_view title);
void WINDMAN3(WindowParams& params, std::string_view title);
