#pragma once
// Small helpers on interface elements: the alpha of a picture or text, the world height of an element.
namespace tf {

class Graphic;
class Node;

class ExtensionMethods {
 public:
  // Replaces the alpha of the element's colour, keeping red, green and blue (images and
  // texts, plain or rich, are all graphics). A null element is ignored.
  static void SetAlpha(Graphic* graphic, float alpha);
  // Moves the element to world height y, keeping x and z.
  static void SetY(Node* element, float y);
};

}  // namespace tf
