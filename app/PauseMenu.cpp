/*
 * Runs the pause menu as a small state machine over the open page, the focused item, the key slot
 * and whether a key is awaited. HandleEvent turns keyboard, gamepad and mouse input into
 * MoveFocus, Step, Choose and Back, which change that state, the settings or flags such as
 * `_changed` and `_quit`. Items builds the page's list afresh on each call and `_focus` is an
 * index into it, while Placed gives the same list its rectangles for drawing and for pointer hits.
 * While `_waiting` is set, the next key pressed goes to BindKey instead of steering the menu.
 */
#include "app/PauseMenu.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/common.hpp>

namespace app {

namespace {
// Ids say what an item does, whatever its position, so optional items can come and go without
// disturbing Value, Step or Choose.
enum Id {
  kResume,
  kSettings,
  kControls,
  kQuit,
  kSaveRecording,
  kMusic,
  kSound,
  kWindow,
  kVsync,
  kScale,
  kHaptics,
  kGraphics,
  kGraphicsDetail,
  kResetKeys,
  kBack,
  kInfoPause,
  kInfoPress,
  kInfoPad,
  kInfoPointer,
  kInfoWindow,
  // Must stay last: the four directions use kKeyBase + 0 to kKeyBase + 3, which would otherwise
  // collide with other ids.
  kKeyBase,  // + the walking action
};

constexpr float kVolumeStep = 0.1f;
constexpr float kScaleStep = 0.25f;
constexpr int kStickThreshold = 16000;  // of 32767: a push this far counts as one step

std::string Percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%"; }

// A value stepped on a grid and kept within lo..hi (the file may hold an off-grid value).
float Stepped(float v, float step, int direction, float lo, float hi) {
  // The nearest grid point. From 0.43 with a step of 0.1 it is 0.4: a step up gives 0.5, while a
  // step down stops at 0.4 rather than skipping to 0.3.
  const float grid = std::round(v / step) * step;
  float next = grid + static_cast<float>(direction) * step;
  // The tolerance keeps float rounding from passing for an off-grid value; without it a step could
  // end on the value it started from.
  if (std::abs(grid - v) > 0.001f && ((direction > 0 && grid > v) || (direction < 0 && grid < v))) next = grid;
  return std::clamp(next, lo, hi);
}

// The right and bottom edges are left out, so a point on the border of two touching rectangles
// belongs to one of them.
bool Inside(glm::vec2 p, glm::vec2 lo, glm::vec2 hi) { return p.x >= lo.x && p.x < hi.x && p.y >= lo.y && p.y < hi.y; }
}  // namespace

void PauseMenu::Open() { Show(Page::Main); }

// Changing page drops the focus, the slot, any wait for a key and the message, since they belong
// to the old page's list. A caller that wants another focus sets it afterwards, as Back does.
void PauseMenu::Show(Page page) {
  _page = page;
  _focus = 0;
  _slot = 0;
  _waiting = false;
  _message.clear();
}

// Splits the text at its first " (" when it ends with a bracket: "Graphics: high (60 fps)" gives
// "high" for the first row and "60 fps" for the detail row. Without the bracket all of it goes in
// the first row.
void PauseMenu::SetGraphicsState(const std::string& text) {
  std::string s = text.rfind("Graphics: ", 0) == 0 ? text.substr(10) : text;
  const auto open = s.find(" (");
  _graphicsDetail.clear();
  if (open != std::string::npos && s.back() == ')') {
    _graphicsDetail = s.substr(open + 2, s.size() - open - 3);
    s.resize(open);
  }
  _graphics = s;
}

void PauseMenu::SetViewport(glm::ivec2 windowPoints, glm::ivec2 drawablePixels) {
  // At least 1 each way, because Pointer divides by the window size.
  _points = glm::max(windowPoints, glm::ivec2(1));
  _pixels = glm::max(drawablePixels, glm::ivec2(1));
}

// Reads and clears in one go, so a change is reported once, however many steps led to it.
bool PauseMenu::TakeSettingsChanged() { return std::exchange(_changed, false); }
int PauseMenu::TakeClicks() { return std::exchange(_clicks, 0); }

std::string PauseMenu::Title() const {
  switch (_page) {
    case Page::Main:
      return "Paused";
    case Page::Settings:
      return "Settings";
    case Page::Controls:
      return "Controls";
    case Page::Closed:
      break;
  }
  return {};
}

std::vector<PauseMenu::Item> PauseMenu::Items() const {
  switch (_page) {
    case Page::Main: {
      // Back returns the focus to index 1 for Settings and 2 for Controls, so these items must
      // keep their places; optional items belong after them.
      std::vector<Item> items{{Kind::Button, "Resume", kResume},
                              {Kind::Button, "Settings", kSettings},
                              {Kind::Button, "Controls", kControls}};
      if (_offersRecording) items.push_back({Kind::Button, "Save the recording", kSaveRecording});
      items.push_back({Kind::Button, "Quit", kQuit});
      return items;
    }
    case Page::Settings: {
      std::vector<Item> items{{Kind::Choice, "Music volume", kMusic},    {Kind::Choice, "Sound volume", kSound},
                              {Kind::Choice, "Window", kWindow},         {Kind::Choice, "Vsync", kVsync},
                              {Kind::Choice, "Interface scale", kScale}, {Kind::Choice, "Haptics", kHaptics}};
      if (!_graphics.empty()) items.push_back({Kind::Info, "Graphics", kGraphics});
      if (!_graphicsDetail.empty()) items.push_back({Kind::Info, "", kGraphicsDetail});
      items.push_back({Kind::Button, "Back", kBack});
      return items;
    }
    case Page::Controls: {
      std::vector<Item> items;
      // The id carries the direction, which Placed and BindKey get back by subtracting kKeyBase.
      for (int a = 0; a < kMoveActions; ++a)
        items.push_back({Kind::Key, KeyBindings::ActionName(static_cast<MoveAction>(a)), kKeyBase + a});
      items.push_back({Kind::Info, "Gamepad", kInfoPad});
      items.push_back({Kind::Info, "Mouse or touch", kInfoPointer});
      items.push_back({Kind::Info, "Pause", kInfoPause});
      items.push_back({Kind::Info, "Choose", kInfoPress});
      items.push_back({Kind::Info, "Fullscreen", kInfoWindow});
      items.push_back({Kind::Button, "Reset keys", kResetKeys});
      items.push_back({Kind::Button, "Back", kBack});
      return items;
    }
    case Page::Closed:
      break;
  }
  return {};
}

std::string PauseMenu::Value(int id) const {
  switch (id) {
    case kMusic:
      return Percent(_settings.musicVolume);
    case kSound:
      return Percent(_settings.soundVolume);
    case kWindow:
      return _settings.fullscreen ? "Fullscreen" : "Windowed";
    case kVsync:
      return _settings.vsync ? "On" : "Off";
    case kScale:
      return Percent(_settings.interfaceScale);
    case kHaptics:
      return _settings.haptics ? "On" : "Off";
    case kGraphics:
      return _graphics;
    case kGraphicsDetail:
      return _graphicsDetail;
    case kInfoPad:
      return "left stick or d-pad, A, B";
    case kInfoPointer:
      return "drag to walk";
    case kInfoPause:
      return "Escape / Start";
    case kInfoPress:
      return "Enter / Space / A";
    case kInfoWindow:
      return "F11";
    // Buttons have no value, and key rows show their two key names instead, which Placed fills in.
    default:
      return {};
  }
}

// Runs the whole layout and keeps only the frame around the rows. With the menu closed there are
// no items and the layout keeps its default values.
PauseMenu::Layout PauseMenu::Place() const {
  Layout l;
  const std::vector<Item> items = Items();
  Placed(items, l);
  return l;
}

std::vector<PauseMenu::Row> PauseMenu::Rows() const {
  Layout l;
  return Placed(Items(), l);
}

// The panel in the middle of the screen, on the 1920 × 1080 design scaled with the window's
// height and the interface scale, shrunk to fit when a big scale meets a small window.
std::vector<PauseMenu::Row> PauseMenu::Placed(const std::vector<Item>& items, Layout& l) const {
  std::vector<Row> rows;
  if (items.empty()) return rows;
  const glm::vec2 screen(_pixels);
  const float rowH = 74, gap = 10, title = 130, message = 70, pad = 40, width = 1000;
  // In design units. A page with seven items needs 40 + 130 + 7 × 84 + 70 + 40 = 868.
  const float height = pad + title + static_cast<float>(items.size()) * (rowH + gap) + message + pad;
  float u = screen.y / 1080.0f * _settings.interfaceScale;
  // On a 1920 × 1080 screen an interface scale of 1.25 would make that seven-item page 1085 pixels
  // high; the limit of 1036.8 / 868 brings `u` down to about 1.19. Panel and text shrink together
  // because both use `u`.
  u = std::min({u, screen.y * 0.96f / height, screen.x * 0.96f / width});
  const glm::vec2 size(width * u, height * u);
  l.unit = u;
  l.panelMin = (screen - size) * 0.5f;
  l.panelMax = l.panelMin + size;
  l.titleAt = {screen.x * 0.5f, l.panelMin.y + (pad + title * 0.5f) * u};
  float y = l.panelMin.y + (pad + title) * u;
  const float left = l.panelMin.x + pad * u, right = l.panelMax.x - pad * u;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    Row r;
    r.kind = it.kind;
    r.label = it.label;
    r.value = Value(it.id);
    r.focused = static_cast<int>(i) == _focus;
    r.min = {left, y};
    r.max = {right, y + rowH * u};
    if (it.kind == Kind::Button) {
      // Buttons are 600 units wide and centred, narrower than the other rows.
      r.min.x = screen.x * 0.5f - 300 * u;
      r.max.x = screen.x * 0.5f + 300 * u;
    } else if (it.kind == Kind::Choice) {
      // Built from the right edge inwards: the right arrow, 230 units for the value, then the left
      // arrow. Each rectangle depends on the one before, so the order matters.
      r.moreMax = {right - 8 * u, r.max.y - 8 * u};
      r.moreMin = {r.moreMax.x - 58 * u, r.min.y + 8 * u};
      r.lessMax = {r.moreMin.x - 230 * u, r.moreMax.y};
      r.lessMin = {r.lessMax.x - 58 * u, r.moreMin.y};
    } else if (it.kind == Kind::Key) {
      const auto action = static_cast<MoveAction>(it.id - kKeyBase);
      r.keys[0] = KeyBindings::KeyName(_settings.keys.Key(action, 0));
      r.keys[1] = KeyBindings::KeyName(_settings.keys.Key(action, 1));
      r.moreMax = {right - 8 * u, r.max.y - 8 * u};
      // The same fields hold the two key caps here, 200 units wide and 16 apart, with slot 0 in
      // `less` and slot 1 in `more`.
      r.moreMin = {r.moreMax.x - 200 * u, r.min.y + 8 * u};
      r.lessMax = {r.moreMin.x - 16 * u, r.moreMax.y};
      r.lessMin = {r.lessMax.x - 200 * u, r.moreMin.y};
      // The slot and the wait belong to the menu as a whole, so only the focused row takes them;
      // otherwise every key row would show them.
      if (r.focused) {
        r.focusedSlot = _slot;
        r.waiting = _waiting;
      }
    }
    rows.push_back(r);
    y += (rowH + gap) * u;
  }
  // After the loop `y` is below the last row and its gap, where the strip reserved for the message
  // begins.
  l.messageAt = {screen.x * 0.5f, y + message * 0.5f * u};
  return rows;
}

void PauseMenu::MoveFocus(int step) {
  const std::vector<Item> items = Items();
  const int n = static_cast<int>(items.size());
  // Tries each item once, starting with the neighbour, so rows that cannot take the focus are
  // skipped and the search ends even if none can.
  for (int i = 1; i <= n; ++i) {
    // The added `n` keeps the remainder from going negative: from index 0 of 4 a step of -1 gives
    // (-1 + 4) % 4 = 3, the last item.
    const int next = ((_focus + step * i) % n + n) % n;
    if (Focusable(items[static_cast<std::size_t>(next)])) {
      _focus = next;
      ++_clicks;
      return;
    }
  }
}

void PauseMenu::Step(int direction) {
  const std::vector<Item> items = Items();
  // A closed menu has no items, and the list may have become shorter since the focus was set, so
  // the index is checked before use.
  if (_focus >= static_cast<int>(items.size())) return;
  const Item& it = items[static_cast<std::size_t>(_focus)];
  if (it.kind == Kind::Key) {
    // The slot stops at either end instead of wrapping round.
    _slot = std::clamp(_slot + direction, 0, kKeysPerAction - 1);
    ++_clicks;
    return;
  }
  if (it.kind != Kind::Choice) return;
  // Kept for the comparison at the end: a volume already at its limit still clicks but does not
  // count as a changed setting.
  const AppSettings before = _settings;
  switch (it.id) {
    case kMusic:
      _settings.musicVolume = Stepped(_settings.musicVolume, kVolumeStep, direction, 0, 1);
      break;
    case kSound:
      _settings.soundVolume = Stepped(_settings.soundVolume, kVolumeStep, direction, 0, 1);
      break;
    case kWindow:
      // With two states the direction does not matter; left and right both switch.
      _settings.fullscreen = !_settings.fullscreen;
      break;
    case kVsync:
      _settings.vsync = !_settings.vsync;
      break;
    case kScale:
      _settings.interfaceScale =
          Stepped(_settings.interfaceScale, kScaleStep, direction, AppSettings::kMinScale, AppSettings::kMaxScale);
      break;
    case kHaptics:
      _settings.haptics = !_settings.haptics;
      break;
    default:
      break;
  }
  ++_clicks;
  if (!(_settings == before)) _changed = true;
}

void PauseMenu::Choose() {
  const std::vector<Item> items = Items();
  if (_focus >= static_cast<int>(items.size())) return;
  const Item& it = items[static_cast<std::size_t>(_focus)];
  ++_clicks;
  switch (it.kind) {
    case Kind::Choice:
      Step(+1);
      // Step counts a click of its own, so one is taken back and the press sounds once.
      --_clicks;
      return;
    case Kind::Key:
      // The wait starts only here, on a key row, and BindKey relies on that. The binding itself
      // happens when the next key press arrives.
      _waiting = true;
      _message = std::string("Press a key for ") + it.label + " (Escape cancels)";
      return;
    case Kind::Info:
      return;
    case Kind::Button:
      break;
  }
  switch (it.id) {
    case kResume:
      Close();
      break;
    case kSettings:
      Show(Page::Settings);
      break;
    case kControls:
      Show(Page::Controls);
      break;
    case kQuit:
      // Only a flag is set; the menu does not end the game itself.
      _quit = true;
      break;
    case kSaveRecording:
      _recordingAsked = true;
      break;
    case kBack:
      Show(Page::Main);
      break;
    case kResetKeys:
      // Resetting keys that are already the defaults shows the message but does not report a
      // change.
      if (!(_settings.keys == KeyBindings())) {
        _settings.keys = KeyBindings();
        _changed = true;
      }
      _message = "The keys are back to WASD and the arrows";
      break;
    default:
      break;
  }
}

void PauseMenu::Back() {
  ++_clicks;
  // A waiting key is cancelled first, so leaving the page takes a second Back.
  if (_waiting) {
    _waiting = false;
    _message.clear();
  } else if (_page == Page::Main) {
    Close();
  } else {
    // Remembered before Show overwrites `_page`, since it decides where the focus goes.
    const Page from = _page;
    Show(Page::Main);
    _focus = from == Page::Settings ? 1 : 2;  // back on the item that opened the page
  }
}

// Needs the focus on a key row. That holds while `_waiting` is set, because the stick and the
// d-pad do not move the focus then, and a pointer that does move it ends the wait.
void PauseMenu::BindKey(SDL_Scancode key) {
  _waiting = false;
  const auto action = static_cast<MoveAction>(Items()[static_cast<std::size_t>(_focus)].id - kKeyBase);
  // Read before Bind, which overwrites this slot; the swap message needs the old key.
  const SDL_Scancode old = _settings.keys.Key(action, _slot);
  const std::string name = KeyBindings::KeyName(key);
  switch (_settings.keys.Bind(action, _slot, key)) {
    case KeyBindings::Outcome::Bound:
      _message = name + " now does " + KeyBindings::ActionName(action);
      _changed = true;
      break;
    case KeyBindings::Outcome::Swapped: {
      // After a swap the old key sits where the new one was, so its direction names the other
      // action. Putting the up arrow in place of A reads "Up now does Move left; A took its place
      // for Move up".
      const int other = _settings.keys.DirectionOf(old);
      _message = name + " now does " + KeyBindings::ActionName(action) + "; " + KeyBindings::KeyName(old) +
                 " took its place for " + KeyBindings::ActionName(static_cast<MoveAction>(other));
      _changed = true;
      break;
    }
    case KeyBindings::Outcome::Reserved:
      // The wait is over by now, so the player has to choose the row again before pressing another
      // key.
      _message = name + " is kept for the game: choose another key";
      break;
    case KeyBindings::Outcome::Unchanged:
      _message.clear();
      break;
  }
}

void PauseMenu::Pointer(glm::vec2 points, bool click) {
  // Mouse positions are in window points and rows in drawable pixels: in a window 1280 points and
  // 2560 pixels wide, x = 100 becomes 200.
  const glm::vec2 p = points * glm::vec2(_pixels) / glm::vec2(_points);
  // Rows and items come from the same list in the same order, so one index serves both.
  const std::vector<Row> rows = Rows();
  const std::vector<Item> items = Items();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    if (!Inside(p, r.min, r.max) || !Focusable(items[i])) continue;
    if (static_cast<int>(i) != _focus || _waiting) {
      if (_waiting && !click) return;  // the pointer does not wander off a key waiting to be bound
      _waiting = false;
      _focus = static_cast<int>(i);
    }
    if (r.kind == Kind::Key) {
      // The second cap is widened by 8 pixels on each side; anywhere else on the row, its label
      // included, means the first slot.
      const int slot = Inside(p, r.moreMin - glm::vec2(8.0f), r.moreMax + glm::vec2(8.0f)) ? 1 : 0;
      if (click || slot != _slot) _slot = slot;
      if (click) Choose();
    } else if (r.kind == Kind::Choice && click) {
      // Only a click on the left arrow steps down. The rest of the row, label and value included,
      // steps up.
      Step(p.x < (r.lessMax.x + r.moreMin.x) * 0.5f && Inside(p, r.lessMin, r.lessMax) ? -1 : +1);
    } else if (click) {
      Choose();
    }
    return;
  }
  if (click && _waiting) Back();  // a click elsewhere cancels the wait for a key
}

void PauseMenu::StickAxis(bool vertical, int value) {
  const int dir = value > kStickThreshold ? 1 : value < -kStickThreshold ? -1 : 0;
  int& last = vertical ? _stickY : _stickX;
  // Acts on a change of direction only, so a held stick gives one step. Readings of 20000, 30000,
  // 5000 and 20000 make two steps, because the third falls back inside the threshold.
  if (dir == last) return;
  // Recorded even during a wait, so a stick pushed then and still held does not cause a step once
  // the wait ends.
  last = dir;
  if (dir == 0 || _waiting) return;
  if (vertical)
    MoveFocus(dir);  // SDL's y grows downwards, as the rows do
  else
    Step(dir);
}

// Returns whether the menu took the event. Closed, it takes only the Escape or Start press that
// opens it; open, it also takes key, button and pointer input it has no use for.
bool PauseMenu::HandleEvent(const SDL_Event& e) {
  const bool open = IsOpen();
  switch (e.type) {
    case SDL_KEYDOWN: {
      const SDL_Scancode key = e.key.keysym.scancode;
      if (!open) {
        // Repeats are ignored, or holding Escape would reopen the menu just after closing it.
        if (key != SDL_SCANCODE_ESCAPE || e.key.repeat) return false;
        Open();
        return true;
      }
      if (_waiting) {
        // The Enter or Space press that began the wait may still be repeating, and would otherwise
        // be answered as a reserved key.
        if (e.key.repeat) return true;
        if (key == SDL_SCANCODE_ESCAPE)
          Back();
        else
          BindKey(key);
        return true;
      }
      if (key == SDL_SCANCODE_F11 || key == SDL_SCANCODE_F3) return false;  // the window's own keys still work
      // The player's own walking keys steer the menu, so a rebound key works here too. Their
      // repeats are let through, so holding one keeps moving, whereas Escape and the choosing keys
      // act once per press.
      const int walk = _settings.keys.DirectionOf(key);
      if (key == SDL_SCANCODE_ESCAPE) {
        if (!e.key.repeat) Back();
      } else if (key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER || key == SDL_SCANCODE_SPACE) {
        if (!e.key.repeat) Choose();
      } else if (walk == static_cast<int>(MoveAction::Up)) {
        MoveFocus(-1);
      } else if (walk == static_cast<int>(MoveAction::Down)) {
        MoveFocus(+1);
      } else if (walk == static_cast<int>(MoveAction::Left)) {
        Step(-1);
      } else if (walk == static_cast<int>(MoveAction::Right)) {
        Step(+1);
      }
      return true;
    }
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      return open;
    case SDL_CONTROLLERBUTTONDOWN: {
      const Uint8 b = e.cbutton.button;
      if (!open) {
        if (b != SDL_CONTROLLER_BUTTON_START) return false;
        Open();
        return true;
      }
      if (b == SDL_CONTROLLER_BUTTON_START || b == SDL_CONTROLLER_BUTTON_B) {
        // Start closes the menu from whichever page is open, while B goes back one level. During a
        // wait both only cancel it.
        if (b == SDL_CONTROLLER_BUTTON_START && !_waiting)
          Close();
        else
          Back();
      } else if (_waiting) {
        return true;  // the pad cannot bind keys: B or Escape cancels
      } else if (b == SDL_CONTROLLER_BUTTON_A) {
        Choose();
      } else if (b == SDL_CONTROLLER_BUTTON_DPAD_UP) {
        MoveFocus(-1);
      } else if (b == SDL_CONTROLLER_BUTTON_DPAD_DOWN) {
        MoveFocus(+1);
      } else if (b == SDL_CONTROLLER_BUTTON_DPAD_LEFT) {
        Step(-1);
      } else if (b == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) {
        Step(+1);
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONUP:
      return open;
    case SDL_CONTROLLERAXISMOTION:
      if (!open) return false;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) StickAxis(false, e.caxis.value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) StickAxis(true, e.caxis.value);
      return true;
    case SDL_MOUSEMOTION:
      if (!open) return false;
      // SDL also makes mouse events out of touches. Their motion does not move the focus, but the
      // release below is not filtered, so a tap still counts as a click.
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        Pointer({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}, false);
      return true;
    case SDL_MOUSEBUTTONDOWN:
      // The press is taken but does nothing; the click counts on release, at the place where the
      // button comes up.
      return open;
    case SDL_MOUSEBUTTONUP:
      if (!open) return false;
      if (e.button.button == SDL_BUTTON_LEFT)
        Pointer({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, true);
      return true;
    default:
      return false;
  }
}

}  // namespace app
