#pragma once
// The three power-ups. The overlay kinds of the board are None, Destroy (hammer) and Swap;
// Undo has no overlay. Prices and use counts know them by their codes 100, 200 and 300.
namespace tf {

enum class PowerUpType { None = 0, Destroy = 1, Swap = 2, Undo = 3 };

// The price code of a power-up (0 for None).
constexpr int powerUpCode(PowerUpType type) {
  switch (type) {
    case PowerUpType::Destroy: return 100;
    case PowerUpType::Swap: return 200;
    case PowerUpType::Undo: return 300;
    case PowerUpType::None: break;
  }
  return 0;
}

}  // namespace tf
