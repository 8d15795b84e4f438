// tallyfold-replay: plays one scripted game on the board rules, headless, on the virtual clock.
// Reads one JSON object on standard input and prints one JSON line per move.
#include <iostream>

#include "board/rules/board_replay.h"

int main() { return tf::runReplay(std::cin, std::cout, std::cerr); }
