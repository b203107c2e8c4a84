#include "import/exec_line.h"

namespace import {

namespace {

// A word of the split line; `codes` marks where a % was written unquoted or quoted (a % from
// a backslash escape is a percent too, and then never a code).
struct RawWord {
  std::string text;
  std::vector<bool> code;  // per character: a % that may start a field code
};

}  // namespace

std::optional<std::vector<std::string>> exec_words(std::string_view exec, const ExecFields& fields) {
  std::vector<RawWord> raw;
  RawWord word;
  bool in_word = false;
  auto put = [&](char c, bool may_be_code) {
    word.text += c;
    word.code.push_back(may_be_code);
    in_word = true;
  };
  for (size_t i = 0; i < exec.size(); ++i) {
    char c = exec[i];
    if (c == '"') {
      in_word = true;
      for (++i;; ++i) {
        if (i >= exec.size()) return std::nullopt;
        if (exec[i] == '"') break;
        if (exec[i] == '\\' && i + 1 < exec.size() &&
            std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos)
          ++i;
        put(exec[i], exec[i] == '%');
      }
    } else if (c == '\'') {
      in_word = true;
      for (++i;; ++i) {
        if (i >= exec.size()) return std::nullopt;
        if (exec[i] == '\'') break;
        put(exec[i], exec[i] == '%');
      }
    } else if (c == '\\') {
      if (++i >= exec.size()) return std::nullopt;
      put(exec[i], false);
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (in_word) raw.push_back(std::move(word));
      word = {};
      in_word = false;
    } else {
      put(c, c == '%');
    }
  }
  if (in_word) raw.push_back(std::move(word));

  std::vector<std::string> words;
  for (const RawWord& w : raw) {
    // A word that is one code alone: the file and URL lists stand for nothing here and drop
    // the word; %i is two words or none.
    if (w.text.size() == 2 && w.code[0]) {
      char code = w.text[1];
      if (std::string_view("fFuUdDnNvm").find(code) != std::string_view::npos) continue;
      if (code == 'i') {
        if (!fields.icon.empty()) {
          words.push_back("--icon");
          words.push_back(fields.icon);
        }
        continue;
      }
    }
    std::string out;
    for (size_t k = 0; k < w.text.size(); ++k) {
      if (!w.code[k] || k + 1 >= w.text.size()) {
        out += w.text[k];
        continue;
      }
      char code = w.text[++k];
      switch (code) {
        case '%':
          out += '%';
          break;
        case 'c':
          out += fields.name;
          break;
        case 'k':
          out += fields.location;
          break;
        case 'i':
          out += fields.icon;
          break;
        case 'f':
        case 'F':
        case 'u':
        case 'U':
        case 'd':
        case 'D':
        case 'n':
        case 'N':
        case 'v':
        case 'm':
          break;
        default:
          out += '%';
          out += code;
          break;  // not a code the rules know: kept as written
      }
    }
    words.push_back(std::move(out));
  }
  if (words.empty() || words[0].empty()) return std::nullopt;
  return words;
}

std::string link_command(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) {
    if (!out.empty()) out += ' ';
    bool plain = !w.empty() && w.find_first_of(" \t\r\"'") == std::string::npos;
    if (plain) {
      out += w;
      continue;
    }
    out += '\'';
    for (char c : w) {
      if (c == '\'')
        out += "'\"'\"'";
      else
        out += c;
    }
    out += '\'';
  }
  return out;
}

}  // namespace import
