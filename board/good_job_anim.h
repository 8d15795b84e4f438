#pragma once
// The combo caption ("Combo x" + N) next to the last merged block and, for long chains, a
// praise word from four tiers that grow with the chain, in one of three styles chosen by
// the theme (green sparkle, yellow burst, rising word), with the combo and praise sounds.
#include <random>
#include <string>
#include <vector>

#include "platform/game_random.h"
#include "platform/node.h"
#include "platform/particles.h"
#include "platform/tween.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace tf {

class GoodJobAnim : public Component {
 public:
  // Builds the animator with its caption, words, burst and sprite image under hud; blocksPanel
  // is the board's block layer (its parent's scale is copied once).
  static GoodJobAnim* create(Node* hud, Node* blocksPanel);

  ParticleEmitter* particles = nullptr;
  Text* goodjobText = nullptr;
  Text* comboText = nullptr;
  Node* BlocksPanel = nullptr;
  Node* new_goodJobParent = nullptr;
  Text* new_goodJobText = nullptr;
  Image* new_goodJobBgImage = nullptr;
  Text* green_goodJobText = nullptr;
  Image* greenSpriteAnimImage = nullptr;
  std::vector<std::string> greenParticleSprites;
  Vec3 parkingPosition{0, -4800, 0};  // 25 units of the original world space below the centre
  bool isScaleSet = false;
  static const std::vector<std::vector<std::string>>& texts();
  float time8 = 0.133336f;
  float time18 = 0.300006f;
  float time28 = 0.466676f;
  float time15 = 0.250005f;
  Vec3 scaleNormal{1.1f, 1.1f, 1.1f};
  Vec3 scaleDown{0.9f, 0.9f, 0.9f};
  Vec3 scaleUp{1.5f, 1.5f, 1.5f};
  float coTime = 0.033334f;
  float screenHalfWidth = 0;
  float textHalfWidth = 0;
  int index = 0;
  bool run = false;

  // position: where the animator goes (world); lastBlockRect: the last merged block.
  void playTextAnim(Vec3 position, int noOfMerges, bool enable, Node* lastBlockRect);

  // The praise tier of a chain of n merges, and the caption's x for a block at local x.
  static int tierFor(int noOfMerges);
  float getXPos(float x) const;
  // A word of the chain's tier, drawn uniformly.
  std::string pickWord(int noOfMerges);
  void seed(unsigned s) { rng_.seed(s); }

  void start() override;
  void onDestroy() override;

 private:
  void begin(Vec3 position, int n, Text* word, Node* lastBlock, float& captionX);
  void captionFallAndFade(float drop);
  void playGreen(int n, Node* lastBlock, const std::string& word);
  void playYellow(int n, bool enable, Node* lastBlock, const std::string& word);
  void playMove(int n, Node* lastBlock, const std::string& word);
  void runSpriteSequence();
  void park();
  void parkCaption();
  TweenId later(float seconds, std::function<void()> fn);

  std::vector<TweenId> pending_;
  std::mt19937 rng_{GameRandom::seedFor("good-job")};
};

}  // namespace tf
