#include "platform/dos/leftovers.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <mutex>
#include <random>
#include <set>

namespace dos::leftovers {

namespace {

// Shared by every kernel of the process: two kernels over one folder must not take each
// other's names for leftovers.
std::mutex in_use_mutex;
std::set<std::string, std::less<>>& in_use() {
  static std::set<std::string, std::less<>> names;
  return names;
}

}  // namespace

std::string new_name() {
  static std::mt19937_64 random{std::random_device{}()};
  static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name(kPrefix);
  name += std::to_string(::getpid());
  name += '-';
  std::lock_guard<std::mutex> lock(in_use_mutex);
  for (int i = 0; i < 10; ++i) name += kDigits[random() % (sizeof kDigits - 1)];
  in_use().insert(name);
  return name;
}

void release(std::string_view name) {
  std::lock_guard<std::mutex> lock(in_use_mutex);
  auto it = in_use().find(name);
  if (it != in_use().end()) in_use().erase(it);
}

bool left_by_ended_writer(std::string_view host_name) {
  if (!host_name.starts_with(kPrefix)) return false;
  std::string_view rest = host_name.substr(kPrefix.size());
  size_t dash = rest.find('-');
  if (dash == std::string_view::npos || dash == 0) return false;
  int pid = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + dash, pid);
  if (ec != std::errc() || end != rest.data() + dash || pid <= 0) return false;
  if (pid == ::getpid()) {
    std::lock_guard<std::mutex> lock(in_use_mutex);
    return in_use().find(host_name) == in_use().end();
  }
  // Only a process that surely is not there: one we may not signal still runs.
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace dos::leftovers
