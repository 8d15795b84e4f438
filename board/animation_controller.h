#pragma once
// Plays a merge in the current theme's style and says how long it takes: the plain tail
// slide, the wood frames and the jewel particles, each with a pool of merge visuals that
// grows on demand and parks free visuals off-screen.
#include <functional>
#include <vector>

#include "board/block.h"
#include "platform/node.h"
#include "platform/particles.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace tf {

// One pooled merge visual: a tail (plain), a wood frame with the merging value (wood), or a
// particle burst (jewel).
class MergeAnim : public Component {
 public:
  static constexpr Vec3 parkedPosition{0, -3000, 0};

  Image* tailImage = nullptr;
  Text* valueText = nullptr;
  bool doScaleX = false;
  bool isFree = true;
  std::vector<float> textScaleValue{1, 0.8f, 0.7f, 0.5f, 0.3f};
  std::vector<float> textYPosValue{0, 5, 10, 20, 20};
  Vec3 textOrgPos{};
  ParticleEmitter* jewelParticles = nullptr;
  ParticleEmitter* smokeParticles = nullptr;
  std::vector<ParticleEmitter*> jewelSubParticles;

  // Builds the visual of a style (0 plain, 1 wood, 2 jewel) under parent.
  static MergeAnim* create(Node* parent, int style);

  // Styles 0 and 1.
  void runAnim(Block& anchor, Block& merging, int style);
  // Style 2.
  void runParticleAnim(Block& anchor, const std::vector<Block*>& mergingBlocks);
  void park();

  // The tail's turn for a merging block's cell against the anchor's (also sets doScaleX).
  void applyTailDirection(const Block& anchor, const Block& merging);
  static float tailRotation(int anchorRow, int anchorCol, int mergingRow, int mergingCol);

 private:
  void runWoodFrames(std::vector<std::string> frames);
};

class AnimationController : public Component {
 public:
  static AnimationController* instance;

  // A pool: its parent, the style its template builds, and its visuals.
  struct Pool {
    Node* parent = nullptr;
    int style = 0;
    std::vector<MergeAnim*> objs;
  };
  Pool others_mergeAnimObjs{nullptr, 0, {}};
  Pool wood_mergeAnimObjs{nullptr, 1, {}};
  Pool jewel_mergeAnimObjs{nullptr, 2, {}};

  // Makes the three pool parents under the block layer (below the blocks in drawing order).
  void setup(Node* blockLayer);
  // Puts the wood and jewel pools back over the blocks after a block was raised.
  void keepEffectsOnTop();

  float runMergeAnimation(int newExp, Block& anchor, const std::vector<Block*>& mergingBlocks,
                          std::function<void()> onComp = {});

  // Makes sure the pool has `needed` free visuals; returns how many it created.
  int ensureFree(Pool& pool, size_t needed);
  static int freeCount(const Pool& pool);

  void awake() override;
  void onDestroy() override;

 private:
  std::vector<MergeAnim*> takeFree(Pool& pool, size_t count);
};

}  // namespace tf
