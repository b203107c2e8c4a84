#pragma once
// Standard input and output pointed at the files a command line names, for as long as the
// command runs.
#include <optional>
#include <string>

#include "platform/command/command_line.h"
#include "platform/dos/error.h"

namespace dos {
class File;
class Kernel;
}  // namespace dos

namespace command {

class RedirectionScope {
 public:
  // Opens the input and creates (or, for ">>", appends to) the output. When that fails,
  // nothing stays redirected and `failure` says why (`failed_output`: on the output side).
  RedirectionScope(dos::Kernel& dos, const Redirection& redirection);
  // Puts the handles back; a failure of the output file then is lost (finish() reports it).
  ~RedirectionScope();
  RedirectionScope(const RedirectionScope&) = delete;
  RedirectionScope& operator=(const RedirectionScope&) = delete;

  // Puts the handles back and closes the output file, throwing dos::Error when it could not
  // be written whole (the file is then not left behind half-written).
  void finish();

  std::optional<dos::Error> failure;
  bool failed_output = false;

 private:
  void point(dos::File file, int standard, int& saved);
  void restore(bool report);

  dos::Kernel& dos_;
  int saved_input_ = -1;
  int saved_output_ = -1;
};

}  // namespace command
