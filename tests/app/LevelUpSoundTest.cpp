#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

// A level-up in the window game is heard: the game plays with OpenAL Soft's wave device writing
// what reaches the speakers to a file, the player walks onto the plate whose purchase is the level's
// fourth milestone, and the level-up clip is found in what was written. The game steps fixed frames
// (a screenshot run), so the walk is the same however busy the machine is; every frame is drawn, so
// the game runs no faster than the clock here and the mixer has played the clip before it ends. The
// purchase's own clip starts in the same frame, so it is taken out of the capture before the
// level-up clip is looked for (the two are alike enough that a plain match finds one in the other).

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const char* kApp = MAGICSCHOOL_APP_BINARY;
const fs::path kContent = fs::path(MAGICSCHOOL_SOURCE_DIR) / "content";
constexpr int kRate = 22050;  // the shipped clips' rate: the device mixes at it, so samples line up

// Three milestones counted; the room's first seat upgrade is the fourth and levels up. The stick
// walks the player from the start onto that plate.
const char* kSave =
    R"({"level": 0, "levelData": [{"Money": 900, "Progress": {"EnterTable": 1, "ClassRoom0": 1, "ExitTable": 1},
        "SelectedFaculties": [0], "PlayerLevelItems": [{"Progress": "EnterTable", "Level": 1},
        {"Progress": "ClassRoom0", "Level": 1}, {"Progress": "ExitTable", "Level": 1}]}]})";
const std::vector<std::string> kWalkToTheSeatPlate = {"--joystick", "-0.6,0.8", "--joystick-seconds", "5.6"};
// The level-up comes some 7 game seconds in; the run goes on long enough after it for the clip.
constexpr const char* kRunSeconds = "16";

/// The 16-bit mono samples of a WAV file's data chunk (a plain or an extensible header); empty when
/// the file cannot be read or holds another format.
std::vector<float> ReadMono16(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u16 = [&b](std::size_t at) {
    return static_cast<std::uint16_t>(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
  };
  auto u32 = [&](std::size_t at) { return std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16; };
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return {};
  bool mono16 = false;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::string id = b.substr(at, 4);
    std::size_t size = u32(at + 4);
    if (id == "fmt " && at + 24 <= b.size()) mono16 = u16(at + 10) == 1 && u32(at + 12) == kRate && u16(at + 22) == 16;
    if (id == "data") {
      if (!mono16) return {};
      size = std::min<std::size_t>(size, b.size() - at - 8);  // a capture cut short keeps what it has
      std::vector<float> out(size / 2);
      for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::int16_t>(u16(at + 8 + 2 * i));
      return out;
    }
    at += 8 + size + (size & 1);
  }
  return {};
}

double Dot(const std::vector<float>& x, std::size_t at, const std::vector<float>& clip) {
  double s = 0;
  for (std::size_t i = 0; i < clip.size(); ++i) s += double(x[at + i]) * clip[i];
  return s;
}
double Energy(const std::vector<float>& x, std::size_t at, std::size_t n) {
  double s = 0;
  for (std::size_t i = 0; i < n; ++i) s += double(x[at + i]) * x[at + i];
  return s;
}

struct Match {
  double similarity = 0;  // normalised correlation, 1 for the clip alone at full match
  std::size_t at = 0;
};

/// Where in `x` the clip fits best: a coarse search on every fourth sample, then every sample
/// around the best few places.
Match Find(const std::vector<float>& x, const std::vector<float>& clip) {
  Match best;
  if (clip.empty() || x.size() < clip.size()) return best;
  auto similarity = [&](std::size_t at, std::size_t step) {
    double s = 0, e = 0, c = 0;
    for (std::size_t i = 0; i < clip.size(); i += step) {
      s += double(x[at + i]) * clip[i];
      e += double(x[at + i]) * x[at + i];
      c += double(clip[i]) * clip[i];
    }
    return e > 0 && c > 0 ? s / std::sqrt(e * c) : 0.0;
  };
  std::vector<Match> coarse;
  for (std::size_t at = 0; at + clip.size() <= x.size(); at += 8) coarse.push_back({similarity(at, 4), at});
  std::partial_sort(coarse.begin(), coarse.begin() + std::min<std::size_t>(6, coarse.size()), coarse.end(),
                    [](const Match& a, const Match& b) { return a.similarity > b.similarity; });
  for (std::size_t k = 0; k < std::min<std::size_t>(6, coarse.size()); ++k)
    for (std::size_t at = coarse[k].at > 8 ? coarse[k].at - 8 : 0;
         at <= coarse[k].at + 8 && at + clip.size() <= x.size(); ++at)
      if (double s = similarity(at, 1); s > best.similarity) best = {s, at};
  return best;
}

struct Heard {
  bool leveledUp = false;
  double levelUp = 0;  // how well the level-up clip fits the capture once the purchase is taken out
  std::string log;
};

// Plays from `save` with `content` for kRunSeconds of game time (ten minutes of the clock at most)
// and looks for the level-up clip in what it played.
Heard PlayAndListen(const fs::path& dir, const fs::path& content) {
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "settings.json") << kSave;
  const fs::path wav = dir / "heard.wav";
  std::ofstream(dir / "alsoft.conf") << "drivers=wave\nfrequency=" << kRate
                                     << "\nsample-type=int16\nchannels=mono\n[wave]\nfile=" << wav.string() << "\n";
  const fs::path logFile = dir / "log.txt";

  std::string command = "exec '" + std::string(kApp) + "' --content '" + content.string() + "' --data-dir '" +
                        (dir / "data").string() + "'";
  for (const std::string& a : kWalkToTheSeatPlate) command += " " + a;
  command += " --screenshot '" + (dir / "last.png").string() + "' --seconds " + kRunSeconds;
  command += " > '" + logFile.string() + "' 2>&1";
  const pid_t pid = fork();
  if (pid == 0) {
    unsetenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", (dir / "alsoft.conf").c_str(), 1);
    setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
    setenv("MAGICSCHOOL_MSAA", "0", 1);  // lighter frames: the picture is not looked at
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  Heard heard;
  auto readLog = [&] {
    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const auto until = std::chrono::steady_clock::now() + 600s;
  bool ended = false;
  while (!ended && std::chrono::steady_clock::now() < until) {
    ended = waitpid(pid, nullptr, WNOHANG) == pid;
    if (!ended) std::this_thread::sleep_for(100ms);
  }
  if (!ended) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  heard.log = readLog();
  heard.leveledUp = heard.log.find("Player level 2 reached") != std::string::npos;

  std::vector<float> x = ReadMono16(wav);
  const std::vector<float> purchase = ReadMono16(kContent / "audio" / "purchase.wav");
  const std::vector<float> levelUp = ReadMono16(kContent / "audio" / "levelup.wav");
  if (x.empty() || purchase.empty() || levelUp.empty()) return heard;
  // Take the purchase's clip out where it fits best, at the loudness it was heard at.
  const Match p = Find(x, purchase);
  const double gain = Dot(x, p.at, purchase) / Energy(purchase, 0, purchase.size());
  for (std::size_t i = 0; i < purchase.size(); ++i) x[p.at + i] -= static_cast<float>(gain * purchase[i]);
  heard.levelUp = Find(x, levelUp).similarity;
  return heard;
}

// The campus as shipped, or without one of its objects (by id).
fs::path ContentWithout(const fs::path& dir, const std::string& id) {
  const fs::path copy = dir / "content";
  fs::copy(kContent, copy, fs::copy_options::recursive);
  std::ifstream in(copy / "scenes" / "Campus.json");
  nlohmann::ordered_json campus = nlohmann::ordered_json::parse(in, nullptr, true, /*ignore_comments=*/true);
  auto& objects = campus["objects"];
  for (auto it = objects.begin(); it != objects.end(); ++it)
    if (it->value("id", "") == id) {
      objects.erase(it);
      break;
    }
  std::ofstream(copy / "scenes" / "Campus.json") << campus.dump(2);
  return copy;
}

}  // namespace

TEST(AppSound, ALevelUpInTheWindowGameIsHeardAsTheLevelUpClip) {
  struct Case {
    const char* name;
    const char* without;  // an object of the campus taken out, or none
    bool heard;
  };
  const Case cases[] = {
      {"the shipped campus", nullptr, true},
      {"the campus without its level-up effect", "levelUpEffect", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fs::path(testing::TempDir()) / ("magicschool-levelup-sound-" + std::to_string(getpid()) + "-" +
                                                         (c.without ? c.without : "shipped"));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const Heard heard = PlayAndListen(dir, c.without ? ContentWithout(dir, c.without) : kContent);
    ASSERT_TRUE(heard.leveledUp) << "the player did not level up:\n" << heard.log;
    if (c.heard)
      EXPECT_GT(heard.levelUp, 0.6) << "the level-up clip is not in what the game played";
    else
      EXPECT_LT(heard.levelUp, 0.4) << "the level-up clip was found where none played: the search is not telling";
    fs::remove_all(dir);
  }
}
