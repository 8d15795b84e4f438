#pragma once
// The leaves that sway over the Jewel theme's HUDs: shown and swaying in theme 705, frozen
// where they are and hidden in any other theme.
#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/node.h"

namespace tf {

class LeafsAnimationController : public Component {
 public:
  static constexpr int jewelThemeId = 705;

  // Builds the controller with its leaf panel and seven leaves along the top of parent.
  static LeafsAnimationController* create(Node* parent);

  std::vector<Node*> leafImagesRectList;  // 7 leaves, indices 0..6
  Node* leafPanel = nullptr;
  float leafAnimTime = 1.2f;

  // The HUDs call it whenever they apply the theme.
  void checkAndRunLeafAnim();

 private:
  void turn(int leaf, float degrees, float seconds, std::function<void()> then = {});
  void cancel(std::initializer_list<int> leaves);
  void group1(float sign);
  void group2(float sign);
};

}  // namespace tf
