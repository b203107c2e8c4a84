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
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/headless/words.h"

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) die("usage: tolva_scenario TOLVA SCRIPT INSTALL_TREE");
  fs::path tolva = fs::absolute(argv[1]);
  fs::path script = fs::absolute(argv[2]);
  fs::path install_tree = argv[3];
  fs::path script_dir = script.parent_path();

  std::string tmpl = (fs::temp_directory_path() / "tolva-scenario-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) die("cannot make a temporary folder");
  fs::path run_dir = tmpl;

  std::vector<std::string> args = {tolva.string(), "--headless", "--script", script.string()};
  std::vector<std::pair<std::string, std::string>> expected_files;
  bool has_root = false, has_printer = false;
  int fixture_count = 0;

  std::ifstream in(script);
  if (!in) die("cannot read " + script.string());
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("#!", 0) != 0) continue;
    std::optional<std::vector<std::string>> split = headless::split_words(line.substr(2));
    if (!split) die(script.string() + ": unclosed quote in a header line");
    std::vector<std::string> words = std::move(*split);
    for (size_t i = 0; i < words.size(); ++i) {
      const std::string& w = words[i];
      auto value = [&]() -> std::string {
        if (i + 1 >= words.size()) die(script.string() + ": " + w + " needs a value");
        return words[++i];
      };
      if (w == "install") {
        args.push_back("--root");
        args.push_back(copy_fixture(install_tree, run_dir, "c").string());
        has_root = true;
      } else if (w == "--root") {
        args.push_back("--root");
        args.push_back(copy_fixture(script_dir / value(), run_dir, "c").string());
        has_root = true;
      } else if (w == "--drive") {
        std::string v = value();
        if (v.size() < 3 || v[1] != '=') die(script.string() + ": --drive needs L=DIR");
        fs::path copy = copy_fixture(script_dir / v.substr(2), run_dir, "drive" + std::to_string(++fixture_count));
        args.push_back("--drive");
        args.push_back(v.substr(0, 2) + copy.string());
      } else if (w == "expect-file") {
        std::string out = value();
        expected_files.emplace_back(out, value());
      } else {
        if (w == "--printer-file" || w == "--printer-command") has_printer = true;
        args.push_back(w);
      }
    }
  }
  if (!has_root) {
    args.push_back("--root");
    args.push_back(copy_fixture(install_tree, run_dir, "c").string());
  }
  // Printer output and the data folder stay inside the run folder.
  if (!has_printer) {
    args.push_back("--printer-file");
    args.push_back((run_dir / "printer.txt").string());
  }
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
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);

  for (const auto& [out, golden] : expected_files) {
    fs::path out_path = run_dir / out;
    fs::path golden_path = script_dir / golden;
    if (!fs::exists(out_path)) {
      std::cerr << "scenario: " << out << " was not written\n";
      code = code ? code : 1;
    } else if (read_all(out_path) != read_all(golden_path)) {
      std::cerr << "scenario: " << out << " differs from " << golden_path.string() << "\n";
      code = code ? code : 1;
    }
  }

  if (code == 0) {
    std::error_code ec;
    fs::remove_all(run_dir, ec);
  } else {
    std::cerr << "scenario: failed with status " << code << "; the run folder is kept: " << run_dir.string() << "\n";
  }
  return code;
}
