#pragma once
#include <SDL.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/os/unique_fd.h"

namespace sdl {

// SDL cannot wait on a host descriptor, so a thread of its own does: while armed, the window's
// event wait also ends when the descriptor (a host program's terminal) becomes readable, by an
// event of its own kind that the window otherwise ignores.
class DescriptorWaker {
 public:
  DescriptorWaker();
  ~DescriptorWaker();
  DescriptorWaker(const DescriptorWaker&) = delete;
  DescriptorWaker& operator=(const DescriptorWaker&) = delete;

  // Watches `fd` until it is readable (one event is pushed) or until disarm().
  void arm(int fd);
  void disarm();

 private:
  void watch();

  std::mutex mutex_;
  std::condition_variable armed_cv_;
  int armed_ = -1;
  bool quit_ = false;
  os::UniqueFd interrupt_;
  Uint32 event_type_ = 0;
  std::thread thread_;
};

}  // namespace sdl
