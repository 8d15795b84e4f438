// The tallyfold executable: reads the options, starts the engine and runs the scenes.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace {

// A first scene that shows the game's title until the real scenes are registered.
void buildSplash(tf::Node& root) {
  auto* bg = tf::Node::create("Background", &root);
  bg->setSize({1080, 1920});
  bg->addComponent<tf::Image>()->setColor(tf::Color::rgba8(0xFA, 0xF3, 0xE8));

  auto* block = tf::Node::create("TitleBlock", &root);
  block->setSize({620, 620});
  block->setLocalPosition(tf::Vec2{0, 180});
  auto* blockImage = block->addComponent<tf::Image>();
  blockImage->setColor(tf::Color::rgba8(0xF2, 0x8C, 0x28));
  blockImage->setCornerRadius(90);

  auto* number = tf::Node::create("Number", block);
  number->setSize({600, 400});
  auto* numberText = number->addComponent<tf::Text>();
  numberText->setFont("DejaVuSans-Bold");
  numberText->setFontSize(170);
  numberText->setText("2048");

  auto* title = tf::Node::create("Title", &root);
  title->setSize({1000, 200});
  title->setLocalPosition(tf::Vec2{0, -300});
  auto* titleText = title->addComponent<tf::Text>();
  titleText->setFont("DejaVuSans-Bold");
  titleText->setFontSize(140);
  titleText->setColor(tf::Color::rgba8(0x3C, 0x33, 0x2C));
  titleText->setOutline(tf::Color::rgba8(0xFF, 0xFF, 0xFF), 6);
  titleText->setText("Tallyfold");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  tf::AppOptions options;
  std::string message;
  if (auto code = tf::App::parseArgs(args, options, message)) {
    std::fputs(message.c_str(), *code == 0 ? stdout : stderr);
    return *code;
  }
  if (!tf::App::init(options)) {
    tf::App::shutdown();
    return 1;
  }
  tf::World::registerScene("Splash", 0, buildSplash);
  int code = tf::App::run("Splash");
  tf::App::shutdown();
  return code;
}
