#pragma once
// The layer check: every include and every link of the tree must go from a folder to one its
// rules put below it (tests/layers/rules.txt).
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace layers {

class Rules {
 public:
  // One "FOLDER: LOWER..." a line, '#' comments; throws std::runtime_error naming a bad line.
  static Rules parse(std::string_view text);

  // The folder whose line governs `path` (a path in the tree), if any.
  std::optional<std::string> folder_of(std::string_view path) const;
  // Whether `from` may use `to`: its own folder, or one below it.
  bool allows(const std::string& from, const std::string& to) const;

 private:
  std::map<std::string, std::set<std::string>> below_;  // all the way down
};

// A source file of the tree and what it includes, both as paths from the tree's root.
struct SourceFile {
  std::string path;
  std::vector<std::string> includes;
};

// A library or executable: its sources (paths from the tree's root) and the targets it links.
struct Target {
  std::string name;
  std::string folder;  // when the build names it; else the folders of its sources
  std::vector<std::string> sources;
  std::vector<std::string> links;
};

// Every .cc, .h and .inc below `root` (build folders and hidden ones left out), each
// `#include "..."` resolved beside the file first, then from the root.
std::vector<SourceFile> read_tree(const std::filesystem::path& root);

// The build's list: one target a line, "NAME|FOLDER|SOURCE;...|LINK;...".
std::vector<Target> read_links(std::string_view text);

// One message for each arrow the rules do not have: an include ("FILE: FROM -> TO (#include
// "...")"), a link ("target T: FROM -> TO (links L)"), a file in a folder with no rule, and a
// link to a library of which none of the target's sources reach a header.
std::vector<std::string> check(const Rules& rules, const std::vector<SourceFile>& files,
                               const std::vector<Target>& targets);

}  // namespace layers
