#pragma once
#include <exception>
#include <functional>

namespace base {

// The one active error route of a program. Setting a route replaces the previous one; nothing
// is stacked or restored. The program's top-level catch reads current() and reports by it.
template <class Route>
class ErrorRoute {
 public:
  explicit ErrorRoute(Route initial) : current_(initial) {}
  void set(Route route) { current_ = route; }
  Route current() const { return current_; }

 private:
  Route current_;
};

// The error number a failure carries: a dos::Error's own, 7 (out of memory) for an allocation
// failure, 14 (out of string space) for a text grown too long, 51 (internal error) otherwise.
int error_number(const std::exception& failure);

// The steps of an editor's top, named by the editor.
struct EditorSteps {
  std::function<void()> start;
  std::function<void()> command_loop;
  // Shows the file error and returns to take the next command.
  std::function<void()> file_error;
  std::function<void()> close_files;
  std::function<void(int error_number)> start_up_report;
  std::function<void(int error_number)> failure_screen;
};

// The start, then the command loop. A failure on the file_error route (Load or Save) shows
// its message and resumes the loop; every other failure ends the editor after its report.
// Open files are closed before any report.
template <class Route>
void run_editor(const ErrorRoute<Route>& route, const EditorSteps& steps) {
  bool started = false;
  for (;;) {
    try {
      if (!started) steps.start();
      started = true;
      steps.command_loop();
      return;
    } catch (const std::exception& failure) {
      const int number = error_number(failure);
      steps.close_files();
      if (route.current() == Route::file_error) {
        try {
          steps.file_error();
          continue;
        } catch (const std::exception& again) {
          steps.failure_screen(error_number(again));
        }
      } else if (route.current() == Route::start_up) {
        steps.start_up_report(number);
      } else {
        steps.failure_screen(number);
      }
      return;
    }
  }
}

}  // namespace base
