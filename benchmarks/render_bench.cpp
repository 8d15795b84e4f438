// One frame of a 200-node scene in the headless (software) renderer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/node.h"
#include "platform/renderer.h"
#include "platform/scene.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace {

// 66 cells, each with a rounded block and its number, on a board panel with a title: 200 nodes.
void buildBoard(tf::Node& root) {
  auto* board = tf::Node::create("Board", &root);
  board->setSize({1000, 1400});
  board->addComponent<tf::Image>()->setColor(tf::Color::rgba8(60, 50, 45));
  auto* title = tf::Node::create("Title", &root);
  title->setLocalPosition(tf::Vec2{0, 820});
  title->setSize({1000, 150});
  auto* t = title->addComponent<tf::Text>();
  t->setFontSize(90);
  t->setText("Score<space=.07em>12.5<size=50>K</size>");
  for (int i = 0; i < 66; ++i) {
    auto* cell = tf::Node::create("Cell" + std::to_string(i), board);
    cell->setSize({150, 110});
    cell->setLocalPosition(tf::Vec2{-425.f + (i % 6) * 170.f, 600.f - (i / 6) * 120.f});
    cell->addComponent<tf::Image>()->setColor(tf::Color::rgba8(90, 80, 70));
    auto* block = tf::Node::create("Block", cell);
    block->setSize({140, 100});
    auto* img = block->addComponent<tf::Image>();
    img->setColor(tf::Color::rgba8(static_cast<uint8_t>(200 - i * 2), 120, 60));
    img->setCornerRadius(24);
    auto* label = tf::Node::create("Label", block);
    label->setSize({140, 80});
    auto* text = label->addComponent<tf::Text>();
    text->setFont("DejaVuSans-Bold");
    text->setFontSize(40);
    text->setText(std::to_string(2 << (i % 16)));
    text->setOutline(tf::Color::rgba8(0, 0, 0), 2);
  }
}

struct Scene {
  Scene() {
    tf::Renderer::initOffscreen(540, 960);
    tf::World::registerScene("Bench", 0, buildBoard);
    tf::World::loadSceneNow("Bench");
    tf::Renderer::render();
    // The frame as a picture, to look at what is being timed.
    if (const char* png = std::getenv("TF_RENDER_BENCH_PNG")) tf::Renderer::saveScreenshot(png);
  }
  ~Scene() {
    tf::World::reset();
    tf::Renderer::shutdown();
  }
};

void BM_RenderFrame200Nodes(benchmark::State& state) {
  Scene scene;
  int nodes = 0;
  tf::World::sceneRoot()->visit([&](tf::Node&) { ++nodes; });
  for (auto _ : state) {
    tf::Renderer::invalidate();
    benchmark::DoNotOptimize(tf::Renderer::render());
  }
  state.counters["nodes"] = nodes - 1;
  state.counters["draw_calls"] = tf::Renderer::drawCallCount();
}
BENCHMARK(BM_RenderFrame200Nodes)->Unit(benchmark::kMillisecond);

// A frame in which nothing changed: the tree is compared and nothing is drawn.
void BM_IdleFrame200Nodes(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tf::Renderer::render());
  }
}
BENCHMARK(BM_IdleFrame200Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
