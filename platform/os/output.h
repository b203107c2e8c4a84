#pragma once
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace os {

// Where text goes: a host file (standard output or error, a trace file) or a string. Messages,
// traces and what programs print go through this rather than C++ streams, whose library (and
// its locale facets) would more than double the C++ library the page carries.
class Output {
 public:
  virtual ~Output() = default;
  virtual void write(std::string_view bytes) = 0;
  // Hands what was written on to the file now.
  virtual void flush() {}
  // `text` and a line feed in one write, flushed, so that whoever follows the file sees the
  // whole line at once.
  void line(std::string_view text);
};

// Text kept for whoever reads it afterwards (a test, the page's script messages).
class StringOutput final : public Output {
 public:
  void write(std::string_view bytes) override { text_ += bytes; }
  const std::string& text() const { return text_; }
  void clear() { text_.clear(); }

 private:
  std::string text_;
};

// A host file through the C library's buffer; one this opens is closed with its owner.
class FileOutput final : public Output {
 public:
  // Standard output or standard error, which stay open.
  explicit FileOutput(std::FILE* file) : file_(file) {}
  // `path` created, or emptied when it exists; null when it cannot be (errno says why).
  static std::unique_ptr<FileOutput> create(const std::filesystem::path& path);
  ~FileOutput() override;
  FileOutput(const FileOutput&) = delete;
  FileOutput& operator=(const FileOutput&) = delete;

  void write(std::string_view bytes) override;
  void flush() override;

 private:
  FileOutput(std::FILE* file, bool owned) : file_(file), owned_(owned) {}

  std::FILE* file_;
  bool owned_ = false;
};

// tolva's standard output and standard error.
Output& standard_output();
Output& standard_error();

}  // namespace os
