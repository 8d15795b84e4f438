// The layout reader on any text: a layout is built or refused with a logged error, what is
// built hangs under the parent it was given, and tearing it down leaves the parent empty.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "ui/layout/layout.h"

namespace {

tf::Node* parent() {
  static tf::Node* p = [] {
    tf::fuzz::quietLogs();
    tf::Files::setAssetsDir(TF_BUILD_ASSETS);
    tf::World::registerScene("Fuzz", 0, [](tf::Node& root) { tf::Node::create("Parent", &root); });
    if (!tf::World::loadSceneNow("Fuzz")) {
      tf::fuzz::broken("the scene cannot be loaded");
    }
    tf::Node* n = tf::World::find("Parent");
    n->setSize({1000, 800});
    return n;
  }();
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tf::Node* p = parent();
  const std::string text(reinterpret_cast<const char*>(data), size);
  tf::LayoutView view = tf::buildLayoutFromText(text, "fuzz.json", p);
  if (view && view.root() && view.root()->parent() != p) {
    tf::fuzz::broken("a built layout does not hang under its parent");
  }
  std::vector<tf::Node*> built;
  for (const auto& child : p->children()) {
    built.push_back(child.get());
  }
  for (tf::Node* child : built) {
    child->destroy();
  }
  tf::World::endFrame();
  if (!p->children().empty()) {
    tf::fuzz::broken("the layout's nodes outlive their teardown");
  }
  return 0;
}
