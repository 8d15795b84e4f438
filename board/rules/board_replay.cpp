#include "board/rules/board_replay.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>

#include "board/rules/game_core_rules.h"

namespace tf {

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The in-game controller as the replay needs it: scores summed, dialogs closed a frame
// after they open (the milestone one without the double-up).
class ReplayHooks : public BoardHooks {
 public:
  int startExp = 1;
  bool reeval = false;
  mpz_class score = 0;
  int dialogsOpen = 0;
  int animIndex = 0;

  void updateUserProgress(const mpz_class& added) override { score += added; }
  void onNewGameStart(GameCoreRules& board) override { board.onNewBlockSelectionAtStartup(startExp); }
  bool isFeatureAvailable(int feature) override { return feature == 610 && reeval; }
  void publishInputsEvent(bool) override {}
  int mergeAnimIndex() const override { return animIndex; }
  void OnMilestoneAchieved(GameCoreRules& board, int, int, int, bool, Rect) override {
    openDialog(board, [&board] { board.onMilestoneDialogPop(false); });
  }
  void OnExpWindowUpdate(GameCoreRules& board, int, int) override {
    openDialog(board, [&board] { board.onWinExpWinPop(); });
  }

 private:
  void openDialog(GameCoreRules& board, std::function<void()> close) {
    ++dialogsOpen;
    board.timeline().after(kFrame, [this, close = std::move(close)] {
      --dialogsOpen;
      close();
    });
  }
};

// The board's looks without a screen: a merge takes as long as the theme's merge style shows it.
class ReplayView : public BoardView {
 public:
  float mergeWait = 0.36f;
  float runMergeAnimation(int, BlockRef, const std::vector<BlockRef>&) override { return mergeWait; }
};

// Plain tail slide, wood frames, jewel particles.
float mergeWaitOfStyle(int mergeAnimIndex) {
  switch (mergeAnimIndex) {
    case 1: return 0.4f;
    case 2: return 0.48f;
    default: return 0.36f;
  }
}

constexpr int defaultThemeId = 701;

// The merge style of a theme, from the game's theme file; -1 when the file or the theme is missing.
int mergeStyleOfTheme(int themeId) {
  std::ifstream in(std::string(TF_BUILD_ASSETS) + "/themes/AllThemesDef.json");
  nlohmann::json all = nlohmann::json::parse(in, nullptr, false);
  if (all.is_discarded() || !all.is_object() || !all.contains("themes") || !all["themes"].is_array()) return -1;
  for (const auto& t : all["themes"]) {
    if (!t.is_object() || t.value("themeId", 0) != themeId) continue;
    const auto it = t.find("mergeAnimIndex");
    if (it == t.end() || !it->is_number_integer()) return -1;
    return it->get<int>();
  }
  return -1;
}

// An integer of the script within [lo, hi], read at its full width.
bool readInt(const nlohmann::json& v, long long lo, long long hi, long long& out) {
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(hi)) return false;
    out = static_cast<long long>(u);
  } else if (v.is_number_integer()) {
    out = v.get<long long>();
  } else {
    return false;
  }
  return out >= lo && out <= hi;
}

bool readExp(const nlohmann::json& v, int& out) {
  long long e = 0;
  if (!readInt(v, 0, GameCoreRules::infinityExp, e)) return false;
  out = static_cast<int>(e);
  return true;
}

}  // namespace

struct ReplaySession::Impl {
  ReplayHooks hooks;
  ReplayView view;
  std::unique_ptr<Mt19937Random> random;
  std::unique_ptr<GameCoreRules> board;
};

ReplaySession::ReplaySession() : impl_(std::make_unique<Impl>()) {}
ReplaySession::~ReplaySession() = default;

bool ReplaySession::begin(const nlohmann::json& script, std::string& error) {
  if (!script.is_object()) {
    error = "the script must be one JSON object";
    return false;
  }
  // The tutorial is over and so is the easy phase (the settings' default).
  BoardSettings settings;
  auto& hooks = impl_->hooks;
  hooks.setTutorialState(TutorialState::Phase1Finished);
  if (script.contains("start") && (!readExp(script["start"], hooks.startExp) || hooks.startExp < 1)) {
    error = "\"start\" must be an exponent 1..608";
    return false;
  }
  std::uint32_t seed = 0;
  if (script.contains("seed")) {
    long long s = 0;
    if (!readInt(script["seed"], 0, 0xFFFFFFFFLL, s)) {
      error = "\"seed\" must be an integer 0..4294967295";
      return false;
    }
    seed = static_cast<std::uint32_t>(s);
  }
  if (script.contains("reeval")) {
    if (!script["reeval"].is_boolean()) {
      error = "\"reeval\" must be true or false";
      return false;
    }
    hooks.reeval = script["reeval"].get<bool>();
  }
  int themeId = defaultThemeId;
  if (script.contains("theme")) {
    const auto& t = script["theme"];
    long long id = 0;
    if (!readInt(t, 701, 705, id)) {
      error = "\"theme\" must be 701..705";
      return false;
    }
    themeId = static_cast<int>(id);
  }
  hooks.animIndex = mergeStyleOfTheme(themeId);
  if (hooks.animIndex < 0) {
    error = "the merge style of theme " + std::to_string(themeId) + " cannot be read from the game's theme file";
    return false;
  }
  impl_->view.mergeWait = mergeWaitOfStyle(hooks.animIndex);
  std::vector<int> blocks;
  if (script.contains("blocks")) {
    if (!script["blocks"].is_array()) {
      error = "\"blocks\" must be a list of exponents";
      return false;
    }
    for (const auto& v : script["blocks"]) {
      int e = 0;
      if (!readExp(v, e) || e < 1) {
        error = "\"blocks\" must hold exponents 1..608";
        return false;
      }
      blocks.push_back(e);
    }
  }

  impl_->random = std::make_unique<Mt19937Random>(seed);
  settings.developer = !blocks.empty();
  impl_->board = std::make_unique<GameCoreRules>(hooks, impl_->view, *impl_->random, settings);
  auto& board = *impl_->board;
  if (!blocks.empty()) board.setDevBlockExps(blocks);
  if (script.contains("board")) {
    const auto& rows = script["board"];
    if (!rows.is_array() || rows.size() > 7) {
      error = "\"board\" must be a list of at most 7 rows";
      return false;
    }
    // Blocks with a gap below them settle first, as a restored game's lanes close up:
    // each lane is packed from row 0 in its order.
    int nextRow[GameCoreRules::kCols] = {};
    for (size_t r = 0; r < rows.size(); ++r) {
      if (!rows[r].is_array() || rows[r].size() > 5) {
        error = "each row of \"board\" must hold at most 5 exponents";
        return false;
      }
      for (size_t c = 0; c < rows[r].size(); ++c) {
        int e = 0;
        if (!readExp(rows[r][c], e)) {
          error = "\"board\" cells must be 0 (empty) or exponents 1..608";
          return false;
        }
        if (e > 0) board.generateBlockAt(e, nextRow[c]++, static_cast<int>(c));
      }
    }
  }
  board.start();
  settle();
  moveNumber_ = 0;
  return true;
}

void ReplaySession::settle() {
  auto& board = *impl_->board;
  // Bounded: a cycle that never ends is reported by the board's state, not by a hang.
  for (int guard = 0; guard < 100000 && (board.isCycleRunning() || impl_->hooks.dialogsOpen > 0); ++guard) {
    auto next = board.timeline().nextTime();
    if (!next) break;
    board.advanceTo(*next);
  }
}

nlohmann::ordered_json ReplaySession::move(int lane) {
  auto& board = *impl_->board;
  Vec2 point{lane >= 0 && lane < 5 ? BoardLayout::laneX(lane) : 10000.f, 0};
  BlockRef before = board.newBlock();
  board.onMouseDown(point);
  board.onMouseUp(point);
  bool placed = !(board.newBlock() == before);
  settle();

  nlohmann::ordered_json line;
  line["move"] = ++moveNumber_;
  line["lane"] = lane;
  line["placed"] = placed;
  auto rows = nlohmann::json::array();
  for (int r = 0; r < GameCoreRules::kRows; ++r) {
    auto row = nlohmann::json::array();
    for (int c = 0; c < GameCoreRules::kCols; ++c) row.push_back(board.cellExp(r, c));
    rows.push_back(std::move(row));
  }
  line["board"] = std::move(rows);
  const BoardState state = board.boardState();
  line["current"] = state.currentExp;
  line["next"] = state.nextExp;
  line["score"] = impl_->hooks.score.get_str();
  line["winMin"] = state.winMin;
  line["winMax"] = state.winMax;
  line["maxBlockExp"] = state.maxBlockExp;
  line["gameOver"] = board.gameOver();
  return line;
}

bool ReplaySession::gameOver() const { return impl_->board && impl_->board->gameOver(); }

float ReplaySession::mergeWait() const { return impl_->view.mergeWait; }

double ReplaySession::elapsed() const { return impl_->board ? impl_->board->now() : 0; }

int runReplay(std::istream& in, std::ostream& out, std::ostream& err) {
  // The whole input is read first: the parser would take a NUL byte for its end and never
  // see what follows it.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.find('\0') != std::string::npos) {
    err << "tallyfold-replay: the input holds a NUL byte\n";
    return 2;
  }
  nlohmann::json script = nlohmann::json::parse(text, nullptr, false, true);
  if (script.is_discarded()) {
    err << "tallyfold-replay: the input is not JSON\n";
    return 2;
  }
  // Every move is checked before the first is played. A lane outside 0..4 is a press beside
  // the lanes; a number that does not fit a lane number at all is refused.
  std::vector<int> moves;
  if (script.is_object() && script.contains("moves")) {
    if (!script["moves"].is_array()) {
      err << "tallyfold-replay: \"moves\" must be a list of lanes\n";
      return 2;
    }
    for (const auto& m : script["moves"]) {
      long long lane = 0;
      if (!readInt(m, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), lane)) {
        err << "tallyfold-replay: each move must be a lane number (a 32-bit integer)\n";
        return 2;
      }
      moves.push_back(static_cast<int>(lane));
    }
  }
  ReplaySession session;
  std::string error;
  if (!session.begin(script, error)) {
    err << "tallyfold-replay: " << error << "\n";
    return 2;
  }
  for (int lane : moves) {
    out << session.move(lane).dump() << "\n";
    if (session.gameOver()) break;
  }
  return 0;
}

}  // namespace tf
