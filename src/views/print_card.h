#pragma once

// Prints the card in use on the printer, or says why it cannot.
void PrintCard();
