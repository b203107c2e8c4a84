// Runs one scenario script: tolva --headless --script FILE with the options its header asks for,
// in a fresh temporary folder, so runs never change the source tree.
//
//   tolva_scenario TOLVA SCRIPT INSTALL_TREE
//
// Header lines ("#! ...") of the script:
//   #! install                  drive C: is a fresh copy of the built installation tree
//   #! --root DIR / --drive L=DIR
//                               a fixture folder beside the script, copied before the run
//   #! --OPTION VALUE ...       any other tolva option, passed on as written
//   #! expect-file OUT GOLDEN   after the run, OUT (in the run folder) must equal GOLDEN
//                               (beside the script)
//   #! cases "OPTIONS" ...       one run for each quoted group of options, each in its own
//                               folder with its own checks (a table of cases for one script);
//                               a group may hold "expect-file OUT GOLDEN" and its own "--root
//                               DIR" for that run alone
//   #! expect-folder OUT FIXTURE
//                               after the run, the folder OUT holds exactly the files of the
//                               folder FIXTURE, byte for byte: nothing lost, nothing left over
// After every run, no unfinished content (a ".~tolva-" name) may be left in the run folder.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "frontends/headless/script.h"
#include "platform/os/command_words.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

[[noreturn]] void die(const std::string& message) {
  std::cerr << "scenario: " << message << "\n";
  std::exit(2);
}

// A fixture folder, copied so that the run can change it freely.
fs::path copy_fixture(const fs::path& source, const fs::path& run_dir, const std::string& name) {
  if (!fs::is_directory(source)) die("fixture " + source.string() + " is not a folder");
  fs::path target = run_dir / name;
  fs::copy(source, target, fs::copy_options::recursive);
  return target;
}

// Every regular file below `folder`, by its path relative to it.
std::vector<fs::path> files_below(const fs::path& folder) {
  std::vector<fs::path> out;
  for (auto& e : fs::recursive_directory_iterator(folder))
    if (!e.is_directory()) out.push_back(e.path().lexically_relative(folder));
  std::sort(out.begin(), out.end());
  return out;
}

// What differs between the folder a run left and the fixture it must equal; empty when none.
std::string folder_difference(const fs::path& out, const fs::path& fixture) {
  if (!fs::is_directory(out)) return "is not a folder";
  std::vector<fs::path> have = files_below(out), want = files_below(fixture);
  std::string problems;
  for (const fs::path& f : want)
    if (!std::binary_search(have.begin(), have.end(), f))
      problems += "\n  missing: " + f.string();
    else if (read_all(out / f) != read_all(fixture / f))
      problems += "\n  changed: " + f.string();
  for (const fs::path& f : have)
    if (!std::binary_search(want.begin(), want.end(), f)) problems += "\n  left over: " + f.string();
  return problems;
}

}  // namespace

// The options of each run a "#! cases" line asks for; one run without extra options when
// there is none.
std::vector<std::vector<std::string>> cases_of(const fs::path& script,
                                               const std::vector<std::vector<std::string>>& header) {
  std::vector<std::vector<std::string>> cases;
  for (const std::vector<std::string>& words : header) {
    if (words.empty() || words[0] != "cases") continue;
    for (size_t i = 1; i < words.size(); ++i) {
      std::optional<std::vector<std::string>> options = os::split_words(words[i]);
      if (!options) die(script.string() + ": unclosed quote in a case");
      cases.push_back(std::move(*options));
    }
  }
  if (cases.empty()) cases.emplace_back();
  return cases;
}

// The words of every "#!" header line of the script, read once for the cases and the runs.
std::vector<std::vector<std::string>> header_of(const fs::path& script) {
  if (!std::ifstream(script)) die("cannot read " + script.string());
  try {
    return headless::script_header(read_all(script));
  } catch (const headless::ScriptError& e) {
    die(script.string() + ": " + e.what());
  }
}

// How one run goes: tolva's command line, and what the run must leave behind.
struct RunPlan {
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> expected_files, expected_folders;
};

// The plan of a run in `run_dir` from the header and the case's own options: fixtures copied
// into the run folder, drive C: and the printer kept there unless the script names its own.
RunPlan plan_run(const fs::path& tolva, const fs::path& script, const fs::path& install_tree,
                 const fs::path& run_dir, const std::vector<std::vector<std::string>>& header,
                 const std::vector<std::string>& extra) {
  const fs::path script_dir = script.parent_path();
  RunPlan plan;
  plan.args = {tolva.string(), "--headless", "--script", script.string()};
  bool has_root = false, has_printer = false;
  int fixture_count = 0;

  // The words of a header line, or of the case being run: both are read alike.
  auto take = [&](const std::vector<std::string>& words) {
    for (size_t i = 0; i < words.size(); ++i) {
      const std::string& w = words[i];
      auto value = [&]() -> std::string {
        if (i + 1 >= words.size()) die(script.string() + ": " + w + " needs a value");
        return words[++i];
      };
      if (w == "cases" && i == 0) {
        break;  // run by run, in main
      } else if (w == "install") {
        if (has_root) die(script.string() + ": two folders for drive C:");
        plan.args.push_back("--root");
        plan.args.push_back(copy_fixture(install_tree, run_dir, "c").string());
        has_root = true;
      } else if (w == "--root") {
        if (has_root) die(script.string() + ": two folders for drive C:");
        plan.args.push_back("--root");
        plan.args.push_back(copy_fixture(script_dir / value(), run_dir, "c").string());
        has_root = true;
      } else if (w == "--drive") {
        std::string v = value();
        if (v.size() < 3 || v[1] != '=') die(script.string() + ": --drive needs L=DIR");
        fs::path copy =
            copy_fixture(script_dir / v.substr(2), run_dir, "drive" + std::to_string(++fixture_count));
        plan.args.push_back("--drive");
        plan.args.push_back(v.substr(0, 2) + copy.string());
      } else if (w == "expect-file") {
        std::string out = value();
        plan.expected_files.emplace_back(out, value());
      } else if (w == "expect-folder") {
        std::string out = value();
        plan.expected_folders.emplace_back(out, value());
      } else {
        if (w == "--printer-file" || w == "--printer-command") has_printer = true;
        plan.args.push_back(w);
      }
    }
  };
  for (const std::vector<std::string>& words : header) take(words);
  // A case may bring its own checks and fixtures: what differs from case to case.
  take(extra);
  if (!has_root) {
    plan.args.push_back("--root");
    plan.args.push_back(copy_fixture(install_tree, run_dir, "c").string());
  }
  // Printer output and the data folder stay inside the run folder.
  if (!has_printer) {
    plan.args.push_back("--printer-file");
    plan.args.push_back((run_dir / "printer.txt").string());
  }
  return plan;
}

// Runs tolva in `run_dir` and waits for it; its exit status (128 + the signal that ended it).
int run_tolva(const fs::path& tolva, std::vector<std::string> args, const fs::path& run_dir) {
  setenv("XDG_DATA_HOME", (run_dir / "data").c_str(), 1);
  if (chdir(run_dir.c_str()) != 0) die("cannot enter " + run_dir.string());
  std::vector<char*> argv_out;
  for (std::string& a : args) argv_out.push_back(a.data());
  argv_out.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, tolva.c_str(), nullptr, nullptr, argv_out.data(), environ) != 0)
    die("cannot start " + tolva.string());
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// Whether the run left what the plan asks for, and nothing unfinished; each fault is said.
bool outputs_hold(const RunPlan& plan, const fs::path& run_dir, const fs::path& script_dir) {
  bool hold = true;
  for (const auto& [out, golden] : plan.expected_files) {
    fs::path out_path = run_dir / out;
    fs::path golden_path = script_dir / golden;
    if (!fs::exists(out_path)) {
      std::cerr << "scenario: " << out << " was not written\n";
      hold = false;
    } else if (read_all(out_path) != read_all(golden_path)) {
      std::cerr << "scenario: " << out << " differs from " << golden_path.string() << "\n";
      hold = false;
    }
  }
  for (const auto& [out, fixture] : plan.expected_folders) {
    std::string problems = folder_difference(run_dir / out, script_dir / fixture);
    if (!problems.empty()) {
      std::cerr << "scenario: " << out << " differs from " << (script_dir / fixture).string() << ":"
                << problems << "\n";
      hold = false;
    }
  }
  for (auto& e : fs::recursive_directory_iterator(run_dir))
    if (e.path().filename().string().starts_with(".~tolva-")) {
      std::cerr << "scenario: unfinished content left behind: " << e.path().string() << "\n";
      hold = false;
    }
  return hold;
}

// One run of the script with `extra` options; its status. A failed run's folder is kept.
int run_case(const fs::path& tolva, const fs::path& script, const fs::path& install_tree,
             const std::vector<std::vector<std::string>>& header, const std::vector<std::string>& extra) {
  std::string tmpl = (fs::temp_directory_path() / "tolva-scenario-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) die("cannot make a temporary folder");
  const fs::path run_dir = tmpl;
  const RunPlan plan = plan_run(tolva, script, install_tree, run_dir, header, extra);
  if (!extra.empty()) {
    std::cerr << "scenario: the case";
    for (const std::string& e : extra) std::cerr << " " << e;
    std::cerr << "\n";
  }
  int code = run_tolva(tolva, plan.args, run_dir);
  if (!outputs_hold(plan, run_dir, script.parent_path())) code = code ? code : 1;
  if (code == 0) {
    std::error_code ec;
    fs::remove_all(run_dir, ec);
  } else {
    std::cerr << "scenario: failed with status " << code << "; the run folder is kept: " << run_dir.string()
              << "\n";
  }
  return code;
}

int main(int argc, char** argv) {
  if (argc != 4) die("usage: tolva_scenario TOLVA SCRIPT INSTALL_TREE");
  fs::path tolva = fs::absolute(argv[1]);
  fs::path script = fs::absolute(argv[2]);
  const std::vector<std::vector<std::string>> header = header_of(script);
  int code = 0;
  for (const std::vector<std::string>& extra : cases_of(script, header)) {
    int c = run_case(tolva, script, fs::absolute(argv[3]), header, extra);
    code = code ? code : c;
  }
  return code;
}
