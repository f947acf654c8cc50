// F1: a window over the screen telling what the player can do there, closed with Escape or
// F1, after which the screen comes back as it was, the field and what was typed in it too.
#pragma once

#include "console/help_texts.h"

// The help of the screen or question in front of the player while the scope lives; the
// topic of the scope around it comes back when it ends.
struct HelpScope {
  explicit HelpScope(HelpTopic topic);
  ~HelpScope();
  HelpScope(const HelpScope&) = delete;
  HelpScope& operator=(const HelpScope&) = delete;

  HelpTopic outer;
};

HelpTopic CurrentHelpTopic();
// Shows the window of the topic and waits until it is closed (any key wait does this on F1).
void ShowHelp(HelpTopic topic);
