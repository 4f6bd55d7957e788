// A restart gives back what was bought: the shipped campus (or the content folder named by
// MAGICSCHOOL_CHECK_CONTENT, so a designer can check theirs) played purchase by purchase, each
// state compared with a fresh start on its save (game/Level/RestoreCheck.h). And the check itself
// catches the fault it is there for: seat switches that forget, at a restart, the seats their
// level added.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/Content/ComponentRegistry.h"
#include "engine/Content/ContentLoader.h"
#include "engine/Content/FieldReader.h"
#include "engine/Core/Connection.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "game/Level/RestoreCheck.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/Events/ProgressEvent.h"

namespace {

// A seat switch as it was before the mend: a level reached at creation leaves the targets as
// authored, so targets authored hidden stay hidden after a restart.
class ForgetfulTargetsOnProgress final : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override {
    r.Field("_progressEvent", _progressEvent);
    r.Field("_targets", _targets);
    r.Field("_progress", _progress);
    r.Field("_level", _level);
    r.Field("_pop", _pop);
  }

 protected:
  void Awake() override {
    if (Reached()) return;
    Show(false);
    if (_progressEvent) _connection = _progressEvent->Subscribe(this, &ForgetfulTargetsOnProgress::OnProgress);
  }

 private:
  bool Reached() const { return game::SaveFile::Instance().GetProgress(_progress) >= _level; }
  void Show(bool active) {
    for (const auto& t : _targets)
      if (engine::GameObject* go = t.Get()) go->SetActive(active);
  }
  void OnProgress(const std::string&) {
    if (!Reached()) return;
    _connection.Release();
    Show(true);
  }

  game::ProgressEvent* _progressEvent = nullptr;
  std::vector<engine::Ref<engine::GameObject>> _targets;
  std::string _progress;
  int _level = 1;
  bool _pop = false;
  engine::ScopedConnection _connection;
};

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

// A scratch copy of the shipped content whose faculty rooms author their added seats hidden and
// whose seat switches are of type `seatSwitch`.
std::filesystem::path ContentWithHiddenSeats(const std::string& seatSwitch) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("restore-check-" + seatSwitch + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::copy(engine::ContentLoader::DefaultRoot(), root, std::filesystem::copy_options::recursive);
  const auto room = root / "templates/Stations/FacultyRoom.json";
  std::string text =
      std::regex_replace(ReadText(room), std::regex(R"(("name": "Seat[2-5]",\s*"active": )true)"), "$1false");
  for (const auto& file : {room, root / "scenes/Campus.json"}) {
    const std::string source = file == room ? text : ReadText(file);
    WriteText(file, std::regex_replace(source, std::regex("\"EnableTargetsOnProgress\""), "\"" + seatSwitch + "\""));
  }
  return root;
}

}  // namespace

TEST(RestoreCheck, EveryStateReachedInTheContentComesBackAfterARestart) {
  game::RestoreCheckOptions options;
  if (const char* folder = std::getenv("MAGICSCHOOL_CHECK_CONTENT"); folder && *folder) options.contentRoot = folder;
  engine::LogCapture quiet;  // the worlds' own log lines are not the check's
  const game::RestoreCheckResult result = game::CheckRestore(options);
  ASSERT_TRUE(result.error.empty()) << result.Describe();
  EXPECT_FALSE(result.raises.empty()) << "nothing was bought or raised: the check compared nothing";
  EXPECT_TRUE(result.mismatches.empty()) << result.Describe();
}

// Seats authored hidden: the game's switch brings them back; the forgetful one does not, and the
// check names the seat and the purchase that added it.
TEST(RestoreCheck, FindsSeatsThatARestartLoses) {
  engine::ComponentRegistry::Instance().RegisterComponent<ForgetfulTargetsOnProgress>("ForgetfulTargetsOnProgress");
  struct Case {
    const char* seatSwitch;
    bool loses;
  };
  for (const Case& c : {Case{"EnableTargetsOnProgress", false}, Case{"ForgetfulTargetsOnProgress", true}}) {
    SCOPED_TRACE(c.seatSwitch);
    game::RestoreCheckOptions options;
    options.contentRoot = ContentWithHiddenSeats(c.seatSwitch);
    options.maxRaises = 4;  // the gates, the first classroom, the exit table, its first seats
    engine::LogCapture quiet;
    const game::RestoreCheckResult result = game::CheckRestore(options);
    std::filesystem::remove_all(options.contentRoot);
    ASSERT_TRUE(result.error.empty()) << result.Describe();
    ASSERT_EQ(result.raises.size(), 4u);
    EXPECT_EQ(result.raises.back(), "ClassRoom0Seats to 1");
    if (!c.loses) {
      EXPECT_TRUE(result.mismatches.empty()) << result.Describe();
      continue;
    }
    ASSERT_EQ(result.mismatches.size(), 1u) << result.Describe();
    const game::RestoreMismatch& m = result.mismatches[0];
    EXPECT_EQ(m.raise, "ClassRoom0Seats to 1");
    EXPECT_EQ(m.onlyLive, (std::vector<std::string>{"Campus/FacultyRoom0/SeatsLevel1/Seat3",
                                                    "Campus/FacultyRoom0/SeatsLevel1/Seat3/Desk"}));
    EXPECT_TRUE(m.onlyRestored.empty());
    EXPECT_NE(result.Describe().find("active live, inactive after the restart: Campus/FacultyRoom0/SeatsLevel1/Seat3"),
              std::string::npos);
  }
}
