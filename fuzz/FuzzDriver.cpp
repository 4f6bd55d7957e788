// The suite's stand-in for libFuzzer: a main() for an LLVMFuzzerTestOneInput built with the
// project's own compiler (so the sanitizer build of the suite runs the targets too). It replays
// every file of the corpus folders given, then feeds simple mutations of them (byte flips,
// insertions, deletions, copies, JSON tokens) for -max_total_time seconds, from a fixed seed so a
// run can be repeated. It takes libFuzzer's flags of the same names, so one command line drives
// either build:
//   target [-max_total_time=S] [-timeout=S] [-seed=N] [-max_len=N] [-runs=N] [-artifact_prefix=P]
//          CORPUS_DIR_OR_FILE...
// An input that crashes, trips a sanitizer or runs past -timeout is written to
// <artifact_prefix>crash-<hash> (or timeout-<hash>) before the process dies, with a non-zero
// status; the target itself aborts on a wrong outcome.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));
// The sanitizers call this just before they end the process with a report.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

struct Settings {
  double seconds = 0;      // mutation time after the replay
  unsigned timeout = 20;   // seconds one input may take
  std::uint64_t seed = 1;  // of the mutations
  std::size_t maxLen = 0;  // 0: 64 KiB, or the largest corpus input when that is larger
  long long runs = -1;     // mutated inputs at most; -1: until the time is up
  std::string artifactPrefix = "./";
};

// The input being run, for the handlers below (set before each run).
const std::uint8_t* gData = nullptr;
std::size_t gSize = 0;
char gCrashPath[4096];
char gTimeoutPath[4096];

std::uint64_t Fnv(const std::uint8_t* data, std::size_t size) {
  std::uint64_t h = 1469598103934665603ULL;
  for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ULL;
  return h;
}

// Only async-signal-safe calls from here on.
void WriteInput(const char* path) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  std::size_t done = 0;
  while (done < gSize) {
    const ssize_t n = ::write(fd, gData + done, gSize - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  const char* tell = "fuzz: the input is kept as ";
  [[maybe_unused]] ssize_t r = ::write(2, tell, std::strlen(tell));
  r = ::write(2, path, std::strlen(path));
  r = ::write(2, "\n", 1);
}

void OnDeath() {
  if (gData) WriteInput(gCrashPath);
  gData = nullptr;  // once, also when a signal follows the report
}

void OnSignal(int sig) {
  OnDeath();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void OnAlarm(int) {
  const char* tell = "fuzz: an input ran past the time limit\n";
  [[maybe_unused]] ssize_t r = ::write(2, tell, std::strlen(tell));
  if (gData) WriteInput(gTimeoutPath);
  ::_exit(70);
}

class Mutator {
 public:
  explicit Mutator(std::uint64_t seed) : _rng(seed) {}

  std::string Mutate(std::string s, std::size_t maxLen) {
    const int steps = 1 + Pick(4);
    for (int k = 0; k < steps; ++k) Step(s);
    if (s.size() > maxLen) s.resize(maxLen);
    return s;
  }
  std::size_t Pick(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(_rng); }

 private:
  // Tokens that reach the readers' corner cases: the JSON structure, types, limits of the
  // 32-bit members and of floats, the save's Base64 alphabet, the command lines' flags.
  static constexpr std::string_view kTokens[] = {
      "{",
      "}",
      "[",
      "]",
      ",",
      ":",
      "\"",
      "null",
      "true",
      "false",
      "0",
      "-1",
      "1e999",
      "-1e999",
      "2147483647",
      "2147483648",
      "-2147483649",
      "4294967296",
      "0.5",
      "1e-45",
      "3.5e38",
      "\"\\u0000\"",
      "\"\\ud800\"",
      "[[[[[[[[[[[[[[[[",
      "{\"a\":{\"a\":",
      "//",
      "/*",
      "\xff",
      "=",
      "+/",
      "--",
      "--data-dir",
      "--minutes",
      "--seed",
      "--bot",
      "nan",
      "inf",
      "-0",
      "\n",
  };

  void Step(std::string& s) {
    const std::size_t at = Pick(s.size() + 1);
    switch (Pick(8)) {
      case 0:  // flip a bit
        if (!s.empty()) s[at % s.size()] ^= static_cast<char>(1u << Pick(8));
        break;
      case 1:  // a random byte in place
        if (!s.empty()) s[at % s.size()] = static_cast<char>(Pick(256));
        break;
      case 2:  // insert a few random bytes
        s.insert(at, std::string(1 + Pick(4), static_cast<char>(Pick(256))));
        break;
      case 3: {  // delete a range
        if (s.empty()) break;
        const std::size_t from = at % s.size();
        s.erase(from, 1 + Pick(std::min<std::size_t>(64, s.size() - from)));
        break;
      }
      case 4: {  // copy a range elsewhere
        if (s.empty()) break;
        const std::size_t from = Pick(s.size());
        const std::string piece = s.substr(from, 1 + Pick(std::min<std::size_t>(256, s.size() - from)));
        s.insert(Pick(s.size() + 1), piece);
        break;
      }
      case 5:  // a token
      case 6:
        s.insert(at, kTokens[Pick(std::size(kTokens))]);
        break;
      default: {  // a number changed to a neighbour of a limit (the 32-bit and the float ones)
        if (s.empty()) break;
        auto inNumber = [](char c) {
          return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == 'e';
        };
        std::size_t p = at % s.size();
        while (p < s.size() && !std::isdigit(static_cast<unsigned char>(s[p]))) ++p;
        if (p == s.size()) break;
        while (p > 0 && inNumber(s[p - 1])) --p;
        std::size_t e = p;
        while (e < s.size() && inNumber(s[e])) ++e;
        static constexpr std::string_view kNumbers[] = {
            "0",    "1",      "-1",      "2147483647", "2147483648",           "-2147483649",
            "1e39", "3.5e38", "-3.5e38", "1e-50",      "99999999999999999999", "0.5"};
        s.replace(p, e - p, kNumbers[Pick(std::size(kNumbers))]);
        break;
      }
    }
  }

  std::mt19937_64 _rng;
};

bool ReadFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  out = bytes.str();
  return true;
}

bool Flag(std::string_view arg, std::string_view name, std::string& value) {
  if (arg.size() <= name.size() + 1 || arg.substr(0, name.size()) != name || arg[name.size()] != '=') return false;
  value = std::string(arg.substr(name.size() + 1));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  Settings settings;
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::string v;
    if (Flag(arg, "-max_total_time", v))
      settings.seconds = std::atof(v.c_str());
    else if (Flag(arg, "-timeout", v))
      settings.timeout = static_cast<unsigned>(std::max(1, std::atoi(v.c_str())));
    else if (Flag(arg, "-seed", v))
      settings.seed = std::strtoull(v.c_str(), nullptr, 10);
    else if (Flag(arg, "-max_len", v))
      settings.maxLen = static_cast<std::size_t>(std::max(1LL, std::atoll(v.c_str())));
    else if (Flag(arg, "-runs", v))
      settings.runs = std::atoll(v.c_str());
    else if (Flag(arg, "-artifact_prefix", v))
      settings.artifactPrefix = v;
    else if (arg.starts_with("-"))
      std::fprintf(stderr, "fuzz: ignoring %s (a libFuzzer flag this driver does not take)\n", argv[i]);
    else
      inputs.emplace_back(arg);
  }

  // The corpus, in a fixed order: folders' files sorted by name.
  std::vector<std::string> corpus;
  for (const auto& in : inputs) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(in, ec)) {
      for (const auto& entry : std::filesystem::directory_iterator(in, ec))
        if (entry.is_regular_file(ec)) files.push_back(entry.path());
      std::sort(files.begin(), files.end());
    } else {
      files.push_back(in);
    }
    for (const auto& f : files) {
      std::string bytes;
      if (!ReadFile(f, bytes)) {
        std::fprintf(stderr, "fuzz: cannot read %s\n", f.c_str());
        return 2;
      }
      corpus.push_back(std::move(bytes));
    }
  }

  if (settings.maxLen == 0) {
    settings.maxLen = 64 * 1024;
    for (const std::string& input : corpus) settings.maxLen = std::max(settings.maxLen, input.size());
  }
  if (const std::filesystem::path folder = std::filesystem::path(settings.artifactPrefix).parent_path();
      !folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
  }
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(&OnDeath);
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, OnSignal);
  std::signal(SIGALRM, OnAlarm);

  const std::string prefix = settings.artifactPrefix;
  auto runOne = [&](const std::string& input) {
    gData = reinterpret_cast<const std::uint8_t*>(input.data());
    gSize = input.size();
    const std::uint64_t h = Fnv(gData, gSize);
    std::snprintf(gCrashPath, sizeof gCrashPath, "%scrash-%016llx", prefix.c_str(), static_cast<unsigned long long>(h));
    std::snprintf(gTimeoutPath, sizeof gTimeoutPath, "%stimeout-%016llx", prefix.c_str(),
                  static_cast<unsigned long long>(h));
    ::alarm(settings.timeout);
    LLVMFuzzerTestOneInput(gData, gSize);
    ::alarm(0);
    gData = nullptr;
  };

  const auto start = std::chrono::steady_clock::now();
  for (const std::string& input : corpus) runOne(input);
  const double replaySeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // Mutations: of the corpus and, now and then, of an earlier mutation (so changes stack up).
  Mutator mutator(settings.seed);
  std::vector<std::string> pool = corpus;
  if (pool.empty()) pool.emplace_back();
  constexpr std::size_t kPoolMost = 4096;
  long long mutated = 0;
  const auto mutateStart = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - mutateStart).count(); };
  while ((settings.runs < 0 || mutated < settings.runs) && (settings.seconds > 0 || settings.runs >= 0) &&
         (settings.seconds <= 0 || elapsed() < settings.seconds)) {
    std::string input = mutator.Mutate(pool[mutator.Pick(pool.size())], settings.maxLen);
    runOne(input);
    ++mutated;
    if (mutator.Pick(8) == 0) {
      if (pool.size() < kPoolMost)
        pool.push_back(std::move(input));
      else  // the corpus itself stays in the pool
        pool[std::min(corpus.size(), kPoolMost - 1) +
             mutator.Pick(kPoolMost - std::min(corpus.size(), kPoolMost - 1))] = std::move(input);
    }
  }
  std::printf("fuzz: %zu corpus inputs replayed in %.2f s; %lld mutated inputs in %.2f s (seed %llu); no failure\n",
              corpus.size(), replaySeconds, mutated, elapsed(), static_cast<unsigned long long>(settings.seed));
  return 0;
}
