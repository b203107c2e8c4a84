/*
 * Checks that the includes and library links of a source tree follow a layering written down as
 * text. The rules are parsed into the full set of folders below each folder, the tree is read into
 * files with their quoted includes, and the link list into targets. The check then maps paths to
 * folders, tests each pair against the rules and returns its faults as text, an empty list meaning
 * none were found. Malformed rules or link lists throw instead. Paths are compared as plain
 * strings, so rules, files and targets must all use the same root-relative form with forward
 * slashes.
 */
#include "tests/layers/layer_check.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace layers {

namespace fs = std::filesystem;

namespace {

// Runs of separators give no empty words: a;;b becomes a and b. A blank as separator also splits
// at tabs.
std::vector<std::string> words(std::string_view text, char separator) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    if (c == separator || (separator == ' ' && c == '\t')) {
      if (!word.empty()) out.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Looks at every component, so a file deep inside a build folder is left out too, as is any file
// whose own name begins with build. Only the part below the root is passed in, so the root itself
// may lie in such a folder.
bool left_out(const fs::path& relative) {
  for (const fs::path& part : relative) {
    const std::string name = part.string();
    if (name.starts_with("build") || (name.starts_with(".") && name != ".") || name == "node_modules")
      return true;
  }
  return false;
}

}  // namespace

// Works in two passes so that a folder may be named before its own line appears. The lines app:
// ui, ui: base and base: give app the set {ui, base}, ui the set {base} and base an empty one.
Rules Rules::parse(std::string_view text) {
  std::map<std::string, std::vector<std::string>> direct;
  std::istringstream in{std::string(text)};
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    const size_t colon = line.find(':');
    // Without a colon, substr takes the whole line; the check that follows rejects that case
    // before the words are used.
    const std::vector<std::string> folder = words(line.substr(0, colon), ' ');
    if (colon == std::string::npos || folder.size() != 1)
      throw std::runtime_error("rules line " + std::to_string(number) + ": not FOLDER: LOWER...");
    if (direct.count(folder[0]))
      throw std::runtime_error("rules line " + std::to_string(number) + ": " + folder[0] + " again");
    // The list may be empty. The lowest folder still needs its line, because a name without one is
    // refused below.
    direct[folder[0]] = words(line.substr(colon + 1), ' ');
  }
  Rules rules;
  for (const auto& [folder, lower] : direct) {
    // The entry is created even when nothing lies below the folder; folder_of finds folders by
    // these keys.
    std::set<std::string>& reach = rules.below_[folder];
    std::vector<std::string> todo = lower;
    while (!todo.empty()) {
      const std::string next = todo.back();
      todo.pop_back();
      if (!direct.count(next))
        throw std::runtime_error("rules: " + folder + " stands on " + next + ", which has no line");
      // Meeting the starting folder again means the rules form a loop, such as a: b with b: a.
      if (next == folder) throw std::runtime_error("rules: " + folder + " stands on itself");
      // A folder is expanded only the first time it is reached, so shared lower folders cost
      // nothing extra and the walk must end.
      if (reach.insert(next).second) todo.insert(todo.end(), direct.at(next).begin(), direct.at(next).end());
    }
  }
  return rules;
}

// The longest matching folder wins: with rules for src and src/ui, src/ui/a.cc belongs to src/ui.
// The added slash keeps src/ui from matching src/ui2/a.cc.
std::optional<std::string> Rules::folder_of(std::string_view path) const {
  std::optional<std::string> best;
  for (const auto& [folder, lower] : below_) {
    if (path.starts_with(folder + "/") && (!best || folder.size() > best->size())) best = folder;
  }
  return best;
}

// One lookup is enough because parse has already followed the chains. A folder may always use
// itself, and an unknown from is allowed nothing else.
bool Rules::allows(const std::string& from, const std::string& to) const {
  if (from == to) return true;
  auto it = below_.find(from);
  return it != below_.end() && it->second.count(to) > 0;
}

std::vector<SourceFile> read_tree(const fs::path& root) {
  // Matches only quoted includes; those in angle brackets are not recorded.
  static const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
  std::vector<SourceFile> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path relative = fs::relative(it->path(), root);
    if (left_out(relative)) {
      // Skipping the entry alone would still let the iterator descend into the folder.
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    const std::string ext = it->path().extension().string();
    if (!it->is_regular_file() || (ext != ".cc" && ext != ".h" && ext != ".inc")) continue;
    SourceFile file{relative.generic_string(), {}};
    std::istringstream in(read_whole(it->path()));
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
      if (!std::regex_search(line, m, include)) continue;
      // An include is first tried beside the including file, then taken as relative to the root.
      // In tests/x/y.cc, "../z.h" becomes tests/z.h if that file exists.
      const fs::path beside = (relative.parent_path() / m[1].str()).lexically_normal();
      file.includes.push_back(fs::exists(root / beside)
                                  ? beside.generic_string()
                                  : fs::path(m[1].str()).lexically_normal().generic_string());
    }
    files.push_back(std::move(file));
  }
  return files;
}

std::vector<Target> read_links(std::string_view text) {
  std::vector<Target> targets;
  for (const std::string& line : words(text, '\n')) {
    // Split by hand because words() drops empty parts, while an empty FOLDER or LINKS must keep
    // its place: a||x.cc;y.cc| still has four fields.
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
      fields.push_back(line.substr(start, bar - start));
    fields.push_back(line.substr(start));
    if (fields.size() != 4) throw std::runtime_error("link list: not NAME|FOLDER|SOURCES|LINKS: " + line);
    targets.push_back({fields[0], fields[1], words(fields[2], ';'), words(fields[3], ';')});
  }
  return targets;
}

std::vector<std::string> check(const Rules& rules, const std::vector<SourceFile>& files,
                               const std::vector<Target>& targets) {
  std::vector<std::string> faults;
  // Holds pointers into files, which is not changed while they are in use.
  std::map<std::string, const SourceFile*> by_path;
  for (const SourceFile& f : files) by_path[f.path] = &f;

  for (const SourceFile& f : files) {
    const std::optional<std::string> from = rules.folder_of(f.path);
    if (!from) {
      faults.push_back(f.path + ": its folder has no line in the layer rules");
      continue;
    }
    for (const std::string& inc : f.includes) {
      // An include that belongs to no folder of the rules is passed over, whereas a source file
      // without a folder is a fault.
      const std::optional<std::string> to = rules.folder_of(inc);
      if (to && !rules.allows(*from, *to))
        faults.push_back(f.path + ": " + *from + " -> " + *to + " (#include \"" + inc +
                         "\") is not in the picture");
    }
  }

  // The folders a target's sources reach through includes, all the way down.
  auto reached = [&](const Target& t) {
    std::set<std::string> folders, seen;
    std::vector<std::string> todo = t.sources;
    while (!todo.empty()) {
      const std::string path = todo.back();
      todo.pop_back();
      // Headers may include each other in a circle; a path already seen is not followed again.
      if (!seen.insert(path).second) continue;
      if (std::optional<std::string> folder = rules.folder_of(path)) folders.insert(*folder);
      // A path that is not among the files read still counts for its folder, but its own includes
      // are unknown and the walk stops there.
      if (auto it = by_path.find(path); it != by_path.end())
        todo.insert(todo.end(), it->second->includes.begin(), it->second->includes.end());
    }
    return folders;
  };
  // A folder given in the link list takes precedence; otherwise the folders come from the target's
  // sources, and there may be several.
  auto folders_of = [&](const Target& t) {
    std::set<std::string> folders;
    if (!t.folder.empty()) {
      folders.insert(t.folder);
    } else {
      for (const std::string& s : t.sources)
        if (std::optional<std::string> folder = rules.folder_of(s)) folders.insert(*folder);
    }
    return folders;
  };
  std::map<std::string, const Target*> by_name;
  for (const Target& t : targets) by_name[t.name] = &t;

  for (const Target& t : targets) {
    const std::set<std::string> from = folders_of(t);
    // A fuzz target links the whole system on purpose: its input may drive any of it.
    const bool whole_system = t.name.starts_with("fuzz_");
    std::set<std::string> uses;
    if (!whole_system) uses = reached(t);
    for (const std::string& link : t.links) {
      auto lib = by_name.find(link);
      if (lib == by_name.end()) continue;  // not ours: a system library
      // A library can span several folders, so each pair of a using and a used folder is tested.
      for (const std::string& to : folders_of(*lib->second)) {
        for (const std::string& f : from) {
          if (!rules.allows(f, to))
            faults.push_back("target " + t.name + ": " + f + " -> " + to + " (links " + link +
                             ") is not in the picture");
        }
        // Catches a link that no include, direct or indirect, accounts for. Fuzz targets skip this
        // test but not the layer test above.
        if (!whole_system && !uses.count(to))
          faults.push_back("target " + t.name + " links " + link + " but includes nothing of " + to);
      }
    }
  }
  return faults;
}

}  // namespace layers
