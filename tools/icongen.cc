// Turns an icon drawn as text into an icon file of the installation.
//
//   tolva_icongen NAME.txt NAME.CGA [--pbm PREVIEW.pbm]
//
// The drawing is 20 lines of 50 characters, '#' for a white pixel and '.' for a black one.
// The icon file holds the 1000 pixels as numbers (1 white, 0 black) column by column, the
// 20 pixels of one column on each line, with CR LF line ends.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 50;
constexpr int kRows = 20;

std::vector<std::string> read_drawing(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<std::string> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = path + ":" + std::to_string(rows.size() + 1);
    if (line.size() != kColumns)
      throw std::runtime_error(where + ": " + std::to_string(line.size()) + " characters, need 50");
    if (line.find_first_not_of("#.") != std::string::npos)
      throw std::runtime_error(where + ": only '#' and '.' may be used");
    rows.push_back(line);
  }
  if (rows.size() != kRows)
    throw std::runtime_error(path + ": " + std::to_string(rows.size()) + " lines, need 20");
  return rows;
}

std::string icon_file(const std::vector<std::string>& rows) {
  std::string out;
  for (int c = 0; c < kColumns; ++c) {
    for (int r = 0; r < kRows; ++r) {
      if (r) out += ',';
      out += rows[r][c] == '#' ? '1' : '0';
    }
    out += "\r\n";
  }
  return out;
}

// The drawing as a picture to look at, each pixel 5 wide and 12 high as the screen shows it.
std::string pbm(const std::vector<std::string>& rows) {
  std::string out = "P1\n" + std::to_string(kColumns * 5) + " " + std::to_string(kRows * 12) + "\n";
  for (const auto& row : rows)
    for (int k = 0; k < 12; ++k) {
      for (char c : row) out += c == '#' ? "0 0 0 0 0 " : "1 1 1 1 1 ";
      out += '\n';
    }
  return out;
}

// Writes beside the target and renames, so a failed run never leaves a half-written file.
void write_file(const std::filesystem::path& path, const std::string& bytes) {
  auto tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary);
    out << bytes;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
  }
  std::filesystem::rename(tmp, path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--pbm")) {
    std::cerr << "usage: tolva_icongen NAME.txt NAME.CGA [--pbm PREVIEW.pbm]\n";
    return 2;
  }
  try {
    const auto rows = read_drawing(argv[1]);
    write_file(argv[2], icon_file(rows));
    if (argc == 5) write_file(argv[4], pbm(rows));
  } catch (const std::exception& e) {
    std::cerr << "tolva_icongen: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
