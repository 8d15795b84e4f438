// The tallyfold executable.
#include <string>
#include <vector>

#include "app/run_game.h"

// Passes the arguments after argv[0] on; runGame's result is the exit code.
int main(int argc, char** argv) { return tf::runGame(std::vector<std::string>(argv + 1, argv + argc)); }
