#pragma once
// A pick-one list: a button showing the chosen option's name that opens the rows laid out
// under it ("Label" for the name, "Options" holding rows "Option0", "Option1", ... each with
// a caption "Text"); picking a row chooses it and closes the list. There are as many options
// as the layout has rows.
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "ui/layout/layout.h"

namespace tf {

class Button;
class Text;

class Dropdown : public Component {
 public:
  // Adds the dropdown to the layout's node `name` and binds its label and rows; null when
  // the node is missing.
  static Dropdown* bind(const LayoutView& view, std::string_view name);

  void ClearOptions();
  // Options beyond the layout's rows are logged and left out.
  void AddOptions(const std::vector<std::string>& names);
  const std::vector<std::string>& options() const { return options_; }
  // The chosen row, 0 while there are no options.
  int value() const { return value_; }
  void setValue(int index);

  bool isOpen() const;
  void toggle();
  void close();

 private:
  void refresh();
  void pick(int index);

  std::string layout_;
  Handle<Text> label_;
  Handle<Node> list_;
  std::vector<Handle<Button>> rows_;
  std::vector<std::string> options_;
  int value_ = 0;
};

}  // namespace tf
