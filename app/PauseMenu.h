#pragma once
// The pause menu and its two pages, as a model the app feeds events to and the painter draws:
// Resume, Settings, Controls, Quit. Escape or a gamepad's Start opens it (the app stops stepping
// the game while it is open) and closes it again; on a page they go back to the menu. Up and down
// (arrows, the walking keys, the d-pad or the left stick) move the focus, left and right change
// the focused setting, Enter, Space or A chooses, B goes back; the mouse focuses what it is over
// and a click chooses it (the arrows beside a setting step it). On the controls page choosing a
// key waits for the next key pressed, which takes that place (a key bound elsewhere swaps with
// it); Escape cancels. It edits the settings it was given; the app asks what changed.

#include <string>
#include <utility>
#include <vector>

#include <SDL.h>
#include <glm/vec2.hpp>

#include "app/AppSettings.h"

namespace app {

class PauseMenu {
 public:
  enum class Page { Closed, Main, Settings, Controls };
  enum class Kind { Button, Choice, Key, Info };

  /// One line of the open page, with its place on the screen (pixels, y down).
  struct Row {
    Kind kind = Kind::Button;
    std::string label;
    std::string value;    ///< A choice's value, an info line's text.
    std::string keys[2];  ///< A key row's two keys.
    bool focused = false;
    int focusedSlot = -1;                                      ///< A focused key row: the key the focus is on.
    bool waiting = false;                                      ///< A key row waiting for its new key (in focusedSlot).
    glm::vec2 min{0}, max{0};                                  ///< The row's rectangle.
    glm::vec2 lessMin{0}, lessMax{0}, moreMin{0}, moreMax{0};  ///< A choice's arrows; a key row's two keys.
  };

  struct Layout {
    glm::vec2 panelMin{0}, panelMax{0};
    float unit = 1;  ///< Pixels per unit of the 1920 × 1080 design.
    glm::vec2 titleAt{0};
    glm::vec2 messageAt{0};
  };

  /// `settings` is edited in place and must outlive the menu.
  explicit PauseMenu(AppSettings& settings) : _settings(settings) {}

  bool IsOpen() const { return _page != Page::Closed; }
  Page CurrentPage() const { return _page; }
  void Open();
  void Close() { _page = Page::Closed; }

  /// Takes an event: while the menu is closed only its opening keys (Escape, Start); while open,
  /// every key, button, pointer and stick event (true: taken).
  bool HandleEvent(const SDL_Event& event);

  /// The window in points and its drawable in pixels (the mouse comes in points).
  void SetViewport(glm::ivec2 windowPoints, glm::ivec2 drawablePixels);
  /// A read-only line on the settings page saying how the picture is drawn ("Graphics: reduced
  /// for a software renderer (multisampling off, …)"; empty: none). What the brackets hold goes
  /// on a line of its own under it.
  void SetGraphicsState(const std::string& text);

  /// The menu offers "Save the recording" (a --record run) between Controls and Quit.
  void OfferRecordingSave(bool offered) { _offersRecording = offered; }
  /// "Save the recording" was chosen since the last call; the app saves it and says how it went.
  bool TakeRecordingAsked() { return std::exchange(_recordingAsked, false); }
  void SetMessage(std::string text) { _message = std::move(text); }

  /// Whether a setting changed since the last call (then the app applies and saves them).
  bool TakeSettingsChanged();
  /// Quit was chosen: the app closes as its window's close button does.
  bool QuitChosen() const { return _quit; }
  /// How many times something was chosen or stepped since the last call (a click sound each).
  int TakeClicks();

  std::string Title() const;
  /// The line under the rows: what waiting for a key expects, or what a rebind did.
  const std::string& Message() const { return _message; }
  /// The open page's rows, placed for the viewport; empty while closed.
  std::vector<Row> Rows() const;
  Layout Place() const;

 private:
  struct Item {
    Kind kind;
    std::string label;
    int id;  // what it does or edits
  };
  std::vector<Item> Items() const;
  std::vector<Row> Placed(const std::vector<Item>& items, Layout& layout) const;
  void Show(Page page);
  void MoveFocus(int step);
  void Step(int direction);  // left (-1) or right (+1) on the focused item
  void Choose();
  void Back();
  void BindKey(SDL_Scancode key);
  void Pointer(glm::vec2 points, bool click);
  void StickAxis(bool vertical, int value);
  bool Focusable(const Item& item) const { return item.kind != Kind::Info; }
  std::string Value(int id) const;

  AppSettings& _settings;
  Page _page = Page::Closed;
  int _focus = 0;  // index into Items()
  int _slot = 0;   // the key the focus is on in a key row
  bool _waiting = false;
  bool _changed = false;
  bool _quit = false;
  bool _offersRecording = false, _recordingAsked = false;
  int _clicks = 0;
  int _stickX = 0, _stickY = 0;  // the left stick's last direction (-1, 0, 1), for one step per push
  std::string _message;
  std::string _graphics, _graphicsDetail;
  glm::ivec2 _points{1280, 720}, _pixels{1280, 720};
};

}  // namespace app
