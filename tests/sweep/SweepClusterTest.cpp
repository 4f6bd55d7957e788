// The sweep with the real simulator, spread as docs/sweep.md spreads it: shards on one machine,
// GNU parallel over ssh logins (the local login, ':'), a job array on a one-node Slurm started
// here with a throw-away configuration, and the Kubernetes Indexed Job's manifest checked offline.
// Every form must give the summary of the unsharded sweep, byte for byte.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/Support/ReadFile.h"
#include "tests/Support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

const char* kSweep = MAGICSCHOOL_SWEEP_BINARY;
const char* kSim = MAGICSCHOOL_SIM_BINARY;

// Four seeds of one game minute under two variants: eight short runs.
const std::string kSweepArgs = "--seeds 1-4 --minutes 1 --variants v.json";
constexpr const char* kVariants = R"({"base": [], "dear-fee": ["EnterTableSettings.PassCost=40"]})";

struct Outcome {
  int exitCode = -1;
  std::string out, errors;
};

using tests::ReadAll;

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

struct Folder : tests::TempFolder {
  Folder() : tests::TempFolder("sweep-cluster") { std::ofstream(root / "v.json") << kVariants; }
  /// Runs `command` (a shell line) in the folder, its output into files.
  Outcome Shell(const std::string& command) const {
    const int status =
        std::system(("cd " + Quoted(root.string()) + " && { " + command + " ; } > out.txt 2> err.txt").c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(root / "out.txt"), ReadAll(root / "err.txt")};
  }
  std::string Sweep() const { return Quoted(kSweep) + " --sim " + Quoted(kSim); }
  /// The summary of the whole sweep run here unsharded.
  std::string Whole() const {
    const Outcome whole = Shell(Sweep() + " " + kSweepArgs + " --jobs 4 --out whole.jsonl --summary");
    EXPECT_EQ(whole.exitCode, 0) << whole.errors;
    return whole.out;
  }
  Outcome Merge(const std::string& files) const { return Shell(Quoted(kSweep) + " --merge " + files); }
};

bool HasProgram(const std::string& name) {
  return std::system(("command -v " + name + " > /dev/null 2>&1").c_str()) == 0;
}

// A one-node Slurm in a temporary folder: its own munge (socket, key), controller and node daemon on
// ports of their own, every file of theirs under the folder; all stopped when it goes.
struct OneNodeSlurm {
  fs::path dir;
  std::string why;  // empty once it is up
  std::string conf() const { return (dir / "slurm.conf").string(); }

  explicit OneNodeSlurm(const fs::path& folder) : dir(folder / "slurm") {
    fs::create_directories(dir / "munge");
    fs::create_directories(dir / "state");
    fs::create_directories(dir / "spool");
    ::chmod(folder.c_str(), 0755);
    ::chmod(dir.c_str(), 0755);
    ::chmod((dir / "munge").c_str(), 0711);  // munged wants its socket's folder closed to writes
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    std::string node = host;
    node = node.substr(0, node.find('.'));
    const int port = 20000 + static_cast<int>(::getpid() % 20000) * 2;
    const std::string d = dir.string();
    std::ofstream(dir / "slurm.conf")
        << "ClusterName=sweeptest\nSlurmctldHost=" << node << "\nSlurmctldPort=" << port << "\nSlurmdPort=" << port + 1
        << "\nSlurmUser=root\nSlurmdUser=root\nAuthType=auth/munge\n"
        << "AuthInfo=socket=" << d << "/munge/socket\nCredType=cred/munge\nStateSaveLocation=" << d
        << "/state\nSlurmdSpoolDir=" << d << "/spool\nSlurmctldPidFile=" << d << "/slurmctld.pid\nSlurmdPidFile=" << d
        << "/slurmd.pid\nSlurmctldLogFile=" << d << "/slurmctld.log\nSlurmdLogFile=" << d
        << "/slurmd.log\nProctrackType=proctrack/linuxproc\nTaskPlugin=task/none\nSelectType=select/cons_tres\n"
        << "SelectTypeParameters=CR_Core\nReturnToService=2\nAccountingStorageType=accounting_storage/none\n"
        << "JobAcctGatherType=jobacct_gather/none\nMpiDefault=none\nNodeName=" << node
        << " CPUs=" << std::thread::hardware_concurrency() << " State=UNKNOWN\nPartitionName=sweep Nodes=" << node
        << " Default=YES MaxTime=INFINITE State=UP\n";
    const std::string munge = d + "/munge";
    const std::string start = "head -c 1024 /dev/urandom > " + munge + "/key && chmod 600 " + munge +
                              "/key && munged --force --socket=" + munge + "/socket --key-file=" + munge +
                              "/key --log-file=" + munge + "/log --pid-file=" + munge + "/pid --seed-file=" + munge +
                              "/seed && SLURM_CONF=" + conf() + " slurmctld -f " + conf() + " && SLURM_CONF=" + conf() +
                              " slurmd -f " + conf() + " -N " + node;
    if (std::system((start + " > " + d + "/start.txt 2>&1").c_str()) != 0) {
      why = "the daemons did not start: " + ReadAll(dir / "start.txt");
      return;
    }
    // The node reports idle within seconds.
    for (int i = 0; i < 60; ++i) {
      if (std::system(("SLURM_CONF=" + conf() + " sinfo -h -o %t 2>/dev/null | grep -q idle").c_str()) == 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    why = "the node never came up idle: " + ReadAll(dir / "slurmctld.log").substr(0, 2000);
  }
  ~OneNodeSlurm() {
    for (const char* pid : {"slurmd.pid", "slurmctld.pid", "munge/pid"})
      std::system(
          ("[ -f " + (dir / pid).string() + " ] && kill $(cat " + (dir / pid).string() + ") 2>/dev/null").c_str());
    // Each daemon removes its pid file as it goes: wait for that, so none outlives the test.
    for (int i = 0; i < 100; ++i) {
      if (!fs::exists(dir / "slurmd.pid") && !fs::exists(dir / "slurmctld.pid") && !fs::exists(dir / "munge/pid"))
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
};

}  // namespace

// Two shards on this machine merged, and the lines of a variant carry its override.
TEST(SweepCluster, RealRunsShardedAndMergedGiveTheWholeSummary) {
  Folder f;
  const std::string whole = f.Whole();
  for (int k = 0; k < 2; ++k) {
    const std::string shard = std::to_string(k);
    ASSERT_EQ(
        f.Shell(f.Sweep() + " " + kSweepArgs + " --jobs 2 --shard " + shard + "/2 --out s" + shard + ".jsonl").exitCode,
        0);
  }
  const Outcome merged = f.Merge("s1.jsonl s0.jsonl --out merged.jsonl");
  ASSERT_EQ(merged.exitCode, 0) << merged.errors;
  EXPECT_EQ(merged.out, whole);
  EXPECT_EQ(ReadAll(f.root / "merged.svg"), ReadAll(f.root / "whole.svg"));
  EXPECT_NE(whole.find("8 of 8 runs, 2 variants, seeds 1-4"), std::string::npos) << whole;
  EXPECT_NE(whole.find("      4/4"), std::string::npos) << "every run's money adds up:\n" << whole;
  std::ifstream lines(f.root / "whole.jsonl");
  int dear = 0;
  for (std::string text; std::getline(lines, text);) {
    const nlohmann::json line = nlohmann::json::parse(text);
    EXPECT_EQ(line["status"], "unfinished") << text.substr(0, 300);
    const nlohmann::json& report = line["report"];
    EXPECT_EQ(report["seed"], line["seed"]);
    if (line["variant"] == "dear-fee") {
      ++dear;
      EXPECT_EQ(report["overrides"], nlohmann::json({"EnterTableSettings.PassCost=40"}));
    } else {
      EXPECT_FALSE(report.contains("overrides"));
    }
    EXPECT_TRUE(report["samples"].is_array());
  }
  EXPECT_EQ(dear, 4);
}

TEST(SweepCluster, GnuParallelOverSshLoginsGivesTheWholeSummary) {
  if (!HasProgram("parallel")) GTEST_SKIP() << "GNU parallel is not installed (scripts/install-deps installs it)";
  Folder f;
  const std::string whole = f.Whole();
  // ':' is this machine as a login: parallel runs the shards as it would over ssh, two at a time.
  const Outcome spread = f.Shell("parallel --will-cite --sshlogin 2/: --workdir " + Quoted(f.root.string()) + " " +
                                 f.Sweep() + " " + kSweepArgs + " --jobs 2 --shard {}/3 --out p{}.jsonl ::: 0 1 2");
  ASSERT_EQ(spread.exitCode, 0) << spread.errors;
  const Outcome merged = f.Merge("p0.jsonl p1.jsonl p2.jsonl");
  ASSERT_EQ(merged.exitCode, 0) << merged.errors;
  EXPECT_EQ(merged.out, whole);
}

TEST(SweepCluster, ASlurmJobArrayOfFourTasksGivesTheWholeSummary) {
  if (::geteuid() != 0) GTEST_SKIP() << "a one-node Slurm needs root here (its daemons run as root)";
  for (const char* program : {"munged", "slurmctld", "slurmd", "sbatch", "sinfo"})
    if (!HasProgram(program))
      GTEST_SKIP() << program << " is not installed (scripts/install-deps installs slurm-wlm and munge)";
  Folder f;
  const std::string whole = f.Whole();
  OneNodeSlurm slurm(f.root);
  if (!slurm.why.empty()) GTEST_SKIP() << "Slurm cannot run here: " << slurm.why;
  // The batch script of docs/sweep.md: each task of the array runs its shard.
  std::ofstream(f.root / "sweep.sbatch") << "#!/bin/sh\n"
                                         << f.Sweep() << " " << kSweepArgs
                                         << " --jobs 2 --shard $SLURM_ARRAY_TASK_ID/$SLURM_ARRAY_TASK_COUNT"
                                            " --out slurm-$SLURM_ARRAY_TASK_ID.jsonl\n";
  const Outcome array =
      f.Shell("SLURM_CONF=" + slurm.conf() + " timeout 600 sbatch --wait --array=0-3 -o " +
              Quoted((f.root / "task-%a.txt").string()) + " --chdir " + Quoted(f.root.string()) + " sweep.sbatch");
  ASSERT_EQ(array.exitCode, 0) << array.out << array.errors << ReadAll(f.root / "task-0.txt");
  const Outcome merged = f.Merge("slurm-0.jsonl slurm-1.jsonl slurm-2.jsonl slurm-3.jsonl");
  ASSERT_EQ(merged.exitCode, 0) << merged.errors;
  EXPECT_EQ(merged.out, whole);
}

TEST(SweepKubernetes, TheIndexedJobIsOneTheSweepRuns) {
  if (std::system("/usr/bin/python3 -c 'import yaml' 2>/dev/null") != 0)
    GTEST_SKIP() << "Debian's python3-yaml is not installed (scripts/install-deps installs it)";
  Folder f;
  const Outcome check =
      f.Shell(std::string("/usr/bin/python3 ") + MAGICSCHOOL_SOURCE_DIR + "/tests/sweep/check-k8s-job.py " +
              MAGICSCHOOL_SOURCE_DIR + "/sweep/k8s/sweep-job.yaml " + Quoted(kSweep));
  EXPECT_EQ(check.exitCode, 0) << check.out << check.errors;
}
