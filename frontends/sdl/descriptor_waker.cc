/*
 * Polls one host descriptor on a separate thread and pushes an SDL event once it is ready. The
 * mutex guards armed_ and quit_; the condition variable wakes a thread with nothing to watch, and
 * a write to the eventfd ends a running poll(). An event clears armed_, so the caller arms again
 * to keep watching.
 */
#include "frontends/sdl/descriptor_waker.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace sdl {

DescriptorWaker::DescriptorWaker()
    : interrupt_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), event_type_(SDL_RegisterEvents(1)) {
  thread_ = std::thread([this] { watch(); });
}

DescriptorWaker::~DescriptorWaker() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  armed_cv_.notify_all();
  uint64_t one = 1;
  (void)!::write(interrupt_.get(), &one, sizeof one);
  thread_.join();
}

void DescriptorWaker::arm(int fd) {
  {
    std::lock_guard lock(mutex_);
    armed_ = fd;
  }
  armed_cv_.notify_all();
}

void DescriptorWaker::disarm() {
  std::lock_guard lock(mutex_);
  if (armed_ < 0) return;
  armed_ = -1;
  uint64_t one = 1;
  (void)!::write(interrupt_.get(), &one, sizeof one);
}

void DescriptorWaker::watch() {
  std::unique_lock lock(mutex_);
  while (!quit_) {
    armed_cv_.wait(lock, [this] { return quit_ || armed_ >= 0; });
    if (quit_) break;
    int fd = armed_;
    lock.unlock();
    pollfd p[2] = {{fd, POLLIN, 0}, {interrupt_.get(), POLLIN, 0}};
    ::poll(p, 2, -1);
    // Reading resets the eventfd's counter; left set, it would end the next poll() at once.
    if (p[1].revents & POLLIN) {
      uint64_t count;
      (void)!::read(interrupt_.get(), &count, sizeof count);
    }
    lock.lock();
    // The lock was free during poll(), so disarm() may have withdrawn this descriptor meanwhile.
    if (p[0].revents && armed_ == fd) {
      armed_ = -1;
      SDL_Event event{};
      event.type = event_type_;
      SDL_PushEvent(&event);
    }
  }
}

}  // namespace sdl
