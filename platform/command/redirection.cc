/*
 * Points stdin and stdout at files while a scope lives, keeping duplicates of the old handles to
 * put back. A failed setup is undone and left in failure for the caller to look at; finish()
 * restores and lets a closing error out, while the destructor restores silently.
 */
#include "platform/command/redirection.h"

#include "platform/dos/file.h"
#include "platform/dos/kernel.h"

namespace command {

RedirectionScope::RedirectionScope(dos::Kernel& dos, const Redirection& redirection) : dos_(dos) {
  try {
    // Input goes first, so a missing input file fails before any output file is created.
    if (!redirection.input.empty())
      point(dos::File::open(dos_, redirection.input, dos::Access::read), dos::kStdin, saved_input_);
    if (!redirection.output.empty()) {
      failed_output = true;
      point(redirection.append ? dos::File::append(dos_, redirection.output)
                               : dos::File::create(dos_, redirection.output),
            dos::kStdout, saved_output_);
      failed_output = false;
    }
  } catch (const dos::Error& e) {
    restore(false);
    failure = e;
  }
}

void RedirectionScope::point(dos::File file, int standard, int& saved) {
  // Saved before the switch, so restore() can still release the duplicate if the switch fails.
  saved = dos_.duplicate(standard);
  dos_.force_duplicate(file.handle(), standard);
  // The standard handle holds the file now; this one only lets go of it.
  file.close();
}

RedirectionScope::~RedirectionScope() { restore(false); }

void RedirectionScope::finish() { restore(true); }

void RedirectionScope::restore(bool report) {
  if (saved_input_ >= 0) {
    int saved = saved_input_;
    // Cleared first, so the destructor's restore after finish() does nothing.
    saved_input_ = -1;
    try {
      dos_.force_duplicate(saved, dos::kStdin);
      dos_.close(saved);
    } catch (const dos::Error&) {
    }
  }
  if (saved_output_ >= 0) {
    int saved = saved_output_;
    saved_output_ = -1;
    int redirected = -1;
    try {
      // Held apart from stdout so that its last close, which writes the file, can report.
      redirected = dos_.duplicate(dos::kStdout);
    } catch (const dos::Error&) {
    }
    try {
      dos_.force_duplicate(saved, dos::kStdout);
      dos_.close(saved);
    } catch (const dos::Error&) {
    }
    if (redirected >= 0) {
      if (report) {
        // May throw; stdout is already back by now, so the error can be shown there.
        dos_.close(redirected);
      } else {
        try {
          dos_.close(redirected);
        } catch (const dos::Error&) {
        }
      }
    }
  }
}

}  // namespace command
