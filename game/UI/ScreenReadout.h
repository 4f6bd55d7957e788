#pragma once
// What the frame shows a person, read from the same objects the HUD and the world widgets are
// drawn from and projected through the main camera, so the headless simulator has it too: the
// HUD's texts, the quest guidance that is drawn (arrows, pointers, bubbles), the labels and plates
// on the floor, the heaps of coins and the buttons of the window that is open. Screen points are
// pixels, origin bottom-left, y up (as engine::Screen and the UI raycaster count them). Knows
// nothing of who reads it; Read() rebuilds the whole picture.

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Engine;
}

namespace game {

class ScreenReadout {
 public:
  /// A quest guidance piece on screen. The ones drawn at a target mark a spot to go to; the ones
  /// at the player and at the screen's edge only show a way.
  enum class MarkerKind {
    OverTarget,   ///< The bobbing arrow above the step's target.
    Bubble,       ///< The step's bubble (or spinning arrow) at its target.
    OverPlate,    ///< The arrow over the plate the step wants bought.
    OverStudent,  ///< The tutorial's pointer over the student to take.
    AtPlayer,     ///< The arrow beside the player, turned toward the target.
    Path,         ///< One arrow of the trail on the floor toward the target.
    ScreenEdge,   ///< The pointer at the screen's edge while the target is off screen.
  };
  struct Marker {
    MarkerKind kind = MarkerKind::OverTarget;
    glm::vec2 at{0.0f};         ///< Where it is drawn.
    glm::vec2 floor{0.0f};      ///< The floor point under it (the spot it marks).
    glm::vec2 direction{0.0f};  ///< On screen, unit length; zero for the pieces that mark a spot.
    glm::vec2 place{0.0f};      ///< Where on the floor `floor` is, metres (x, z).
  };
  /// A plate on the floor: where a leader stands to buy, admit, collect or hand over.
  struct Plate {
    glm::vec2 at{0.0f};              ///< Its centre.
    float radius = 0;                ///< Half its drawn width, pixels.
    float fill = 0;                  ///< Its bar, 0..1 (above 0 while it is being stood on).
    glm::vec2 place{0.0f};           ///< Where on the floor it lies, metres (x, z).
    std::vector<std::string> label;  ///< The texts of the label over it, top first (empty: none).
  };
  /// A picture in the world: a world-space canvas (a plate's label, a popup) or a group of
  /// images drawn facing the camera (a student's wish bubble), with what it says and shows.
  struct Widget {
    glm::vec2 at{0.0f};
    glm::vec2 floor{0.0f};
    glm::vec2 place{0.0f};
    std::vector<std::string> texts;    ///< Its non-empty texts, in drawing order.
    std::vector<std::string> sprites;  ///< The sprites of its images (facing groups only), in drawing order.
  };
  /// A button of the window that is open: the pointer can press it at `at` when `pressable` (a
  /// greyed one, such as a row the balance does not cover, still shows its texts).
  struct ButtonView {
    glm::vec2 at{0.0f};
    bool pressable = true;
    std::vector<std::string> texts;  ///< The texts drawn on it, and on the row that holds it.
  };

  ScreenReadout();
  ~ScreenReadout();
  ScreenReadout(const ScreenReadout&) = delete;
  ScreenReadout& operator=(const ScreenReadout&) = delete;

  /// Reads the frame `world` shows now (the current engine's main camera and screen size).
  void Read(engine::Engine& world);
  /// Drops what it found in a world that is about to go.
  void Forget();

  glm::vec2 screen{0.0f};  ///< The screen's size, pixels.
  bool hasPlayer = false;
  glm::vec2 player{0.0f};       ///< The player's feet.
  glm::vec2 playerPlace{0.0f};  ///< Where on the floor they stand, metres (x, z).
  float pixelsPerMetre = 0;     ///< How big a metre of floor is drawn at the player.
  /// The HUD: the quest panel (its description, then its "done/total" marks when drawn), money,
  /// keys and followers ("followers/capacity") as their texts show them (empty when not drawn).
  std::vector<std::string> quest;
  std::string money, keys, followers;
  std::vector<Marker> markers;
  std::vector<Plate> plates;
  std::vector<Widget> widgets;
  struct Coins {
    glm::vec2 at{0.0f};
    glm::vec2 place{0.0f};
  };
  std::vector<Coins> coins;  ///< Heaps of coins waiting to be picked up.
  /// Buttons of an open window; the HUD's own buttons (settings) are left out.
  std::vector<ButtonView> buttons;

  /// Where a floor spot seen before (metres, x and z) is drawn now; false when it is behind the
  /// camera. A person keeps in mind where things stood; this says where they appear from here.
  bool ScreenOf(glm::vec2 place, glm::vec2& at) const;

  /// A number as the game draws it ("950", "1.2k", "3M"; read as the least it stands for); -1
  /// when `text` is not one.
  static long long ParseAmount(const std::string& text);

 private:
  struct Found;
  std::unique_ptr<Found> _found;
  float _floorY = 0;  // the height of the floor the player stands on
};

}  // namespace game
