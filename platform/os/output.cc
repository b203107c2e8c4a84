/*
 * Passes text to C library streams, which may hold it back until a flush; the objects for the two
 * standard streams are made at first use and shared by all callers.
 */
#include "platform/os/output.h"

namespace os {

void Output::line(std::string_view text) {
  std::string whole;
  whole.reserve(text.size() + 1);
  whole += text;
  whole += '\n';
  write(whole);
  flush();
}

std::unique_ptr<FileOutput> FileOutput::create(const std::filesystem::path& path) {
  // The 'e' opens it close-on-exec, keeping it from spawned programs.
  std::FILE* file = std::fopen(path.c_str(), "we");
  if (!file) return nullptr;
  return std::unique_ptr<FileOutput>(new FileOutput(file, true));
}

FileOutput::~FileOutput() {
  if (owned_)
    std::fclose(file_);
  else
    std::fflush(file_);
}

void FileOutput::write(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), file_); }

void FileOutput::flush() { std::fflush(file_); }

Output& standard_output() {
  static FileOutput out(stdout);
  return out;
}

Output& standard_error() {
  static FileOutput out(stderr);
  return out;
}

}  // namespace os
