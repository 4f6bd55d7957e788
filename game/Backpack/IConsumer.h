#pragma once
// A carrier that interaction zones and stores serve: a unit with a backpack. No unit of the
// campus is one; a unit that should carry items implements this on a component of its object.

namespace engine {
class GameObject;
}

namespace game {

class BackpackController;

class IConsumer {
 public:
  virtual ~IConsumer() = default;
  /// The carrier's object.
  virtual engine::GameObject& ConsumerObject() const = 0;
  /// The carrier's backpack.
  virtual BackpackController& Backpack() const = 0;
};

}  // namespace game
