#pragma once
// A headless game on the real board rules and the virtual clock, driven by a script: a
// starting block, a block sequence or a seed, an optional starting board and a list of
// moves (a press and release over a lane). A starting board's blocks settle into their lanes
// before the first move, as a restored game's do. Each move settles the chain cycle and any
// dialog, then reports the board as one JSON object. The replay tool and the benchmark run it.
#include <iosfwd>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace tf {

class ReplaySession {
 public:
  ReplaySession();
  ~ReplaySession();
  ReplaySession(const ReplaySession&) = delete;
  ReplaySession& operator=(const ReplaySession&) = delete;

  // Sets the game up from a script; false, with the reason, when the script is not usable.
  bool begin(const nlohmann::json& script, std::string& error);
  // One press and release over the centre of lane 0..4, then the clock runs until the
  // cycle has completed and no dialog is open. Returns the move's report.
  nlohmann::ordered_json move(int lane);
  bool gameOver() const;
  // How long the board waits for one merge in the script's theme.
  float mergeWait() const;
  // The board's time, in seconds since the game started.
  double elapsed() const;

 private:
  struct Impl;
  void settle();
  std::unique_ptr<Impl> impl_;
  int moveNumber_ = 0;
};

// Reads one script from in and writes one line per move to out; errors go to err.
// Returns the process exit code.
int runReplay(std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace tf
