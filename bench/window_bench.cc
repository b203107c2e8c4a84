// The window as a user meets it, whole tolva processes on an X server (Xvfb, started here when
// DISPLAY is not set), with input sent through XTEST (the X extension xdotool uses) and the
// picture read back from the server with XGetImage, so a figure runs from the key reaching X to
// the changed pixels being on the X screen:
//   WindowStartToMenu  process start to the first menu's pixels on the screen
//   KeyToFrameMenu     Right and Left on the menu: the key to the moved cursor box
//   ClickToFrameMenu   a press on another cell: the press to the cursor box drawn there
//   KeyToFramePrompt   a character and Backspace at the DOS prompt: the key to its echo
//   IdleMenu/Prompt    CPU and wake-ups of the waiting window (all threads, from /proc)
// Options besides Google Benchmark's: --tolva=PATH, --samples=N (default 40), --idle-seconds=N
// (default 5). Each benchmark prints its median and worst case as counters.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/idle_figures.h"
#include "support/options.h"
#include "support/process.h"
#include "support/samples.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using bench_support::Samples;

namespace {

std::string g_tolva = TOLVA_BENCH_TOLVA;
int g_samples = 40;
int g_idle_seconds = 5;
fs::path g_work;
std::string g_display;
pid_t g_xvfb = 0;
Display* g_x = nullptr;

double ms_since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}
void sleep_ms(double ms) { std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms)); }

// The picture's 640x200 pixels as the window shows them: on the server's 1280x1024 screen the
// window opens at 1280x960, a 4:3 face, so the picture is spread over it without borders (each
// picture pixel two columns and 4.8 rows, its middle unblended).
constexpr int kWindowWidth = 1280, kWindowHeight = 960;
int window_x(int picture_x) { return (2 * picture_x + 1) * kWindowWidth / 1280; }
int window_y(int picture_y) { return (2 * picture_y + 1) * kWindowHeight / 400; }

// A two-colour picture (PBM, P4) as written by tolva's screenshot: a set bit is a black pixel.
struct Bitmap {
  int width = 0, height = 0;
  std::vector<bool> ink;
  bool at(int x, int y) const { return ink[size_t(y) * width + x]; }
};

Bitmap read_pbm(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::string magic;
  Bitmap b;
  in >> magic >> b.width >> b.height;
  in.get();
  b.ink.resize(size_t(b.width) * b.height);
  int row_bytes = (b.width + 7) / 8;
  std::vector<char> row(row_bytes);
  for (int y = 0; y < b.height; ++y) {
    in.read(row.data(), row_bytes);
    for (int x = 0; x < b.width; ++x) b.ink[size_t(y) * b.width + x] = !((row[x / 8] >> (7 - x % 8)) & 1);
  }
  return b;
}

// Runs tolva headless over `root` with a script; its pictures tell the window benchmarks what
// to look for.
void run_headless(const fs::path& root, const std::string& script) {
  fs::path file = g_work / "probe.tolva";
  std::ofstream(file) << script;
  pid_t pid = bench_support::start({g_tolva, "--headless", "--no-config", "--root", root.string(),
                                    "--printer-file", "/dev/null", "--script", file.string()});
  int status = 0;
  bench_support::finish(pid, &status);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("the headless probe run failed");
}

bool start_display() {
  if (const char* d = std::getenv("DISPLAY"); d && *d) {
    g_display = d;
  } else {
    int n = 70 + int(::getpid() % 200);
    g_display = ":" + std::to_string(n);
    const char* candidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
    std::string xvfb;
    for (const char* c : candidates)
      if (access(c, X_OK) == 0) xvfb = c;
    if (xvfb.empty()) return false;
    g_xvfb =
        bench_support::start({xvfb, g_display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {}, true);
    for (int i = 0; i < 200 && !fs::exists("/tmp/.X11-unix/X" + std::to_string(n)); ++i) sleep_ms(10);
  }
  for (int i = 0; i < 100 && !g_x; ++i) {
    g_x = XOpenDisplay(g_display.c_str());
    if (!g_x) sleep_ms(20);
  }
  return g_x != nullptr;
}

std::optional<Window> find_window(Window w, pid_t pid) {
  Atom pid_atom = XInternAtom(g_x, "_NET_WM_PID", True);
  if (pid_atom != None) {
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(g_x, w, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
      bool match = count == 1 && pid_t(*reinterpret_cast<unsigned long*>(data)) == pid;
      XFree(data);
      XWindowAttributes a;
      if (match && XGetWindowAttributes(g_x, w, &a) && a.map_state == IsViewable) return w;
    }
  }
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(g_x, w, &root, &parent, &children, &n)) return std::nullopt;
  std::optional<Window> found;
  for (unsigned int i = 0; i < n && !found; ++i) found = find_window(children[i], pid);
  if (children) XFree(children);
  return found;
}

// The window's pixels in a rectangle of window coordinates, as ink (not black) or not.
std::vector<bool> grab(Window w, int x, int y, int width, int height) {
  std::vector<bool> ink(size_t(width) * height);
  XImage* image = XGetImage(g_x, w, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
  if (!image) return ink;
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) ink[size_t(j) * width + i] = (XGetPixel(image, i, j) & 0xFFFFFF) != 0;
  XDestroyImage(image);
  return ink;
}

struct Tolva {
  pid_t pid = 0;
  Window window = 0;
  Clock::time_point started;
  Tolva(const fs::path& root) {
    started = Clock::now();
    pid = bench_support::start({g_tolva, "--root", root.string(), "--printer-file", "/dev/null"},
                               {"DISPLAY=" + g_display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"});
    while (ms_since(started) < 10'000) {
      if (auto w = find_window(DefaultRootWindow(g_x), pid)) {
        window = *w;
        break;
      }
      sleep_ms(0.5);
    }
    if (!window) {
      kill(pid, SIGTERM);
      bench_support::finish(pid);
      throw std::runtime_error("no window of tolva appeared");
    }
    XSetInputFocus(g_x, window, RevertToParent, CurrentTime);
    XSync(g_x, False);
  }
  ~Tolva() {
    kill(pid, SIGTERM);
    bench_support::finish(pid);
  }
};

// Waits until every probe shows its expected ink; returns false after `limit_ms`.
struct Probe {
  int wx, wy;
  bool ink;
};
bool wait_for(Window w, const std::vector<Probe>& probes, double limit_ms, Clock::time_point since) {
  while (ms_since(since) < limit_ms) {
    std::vector<bool> now = grab(w, 0, 0, kWindowWidth, kWindowHeight);
    bool all = true;
    for (const Probe& p : probes)
      if (now[size_t(p.wy) * kWindowWidth + p.wx] != p.ink) {
        all = false;
        break;
      }
    if (all) return true;
    sleep_ms(0.2);
  }
  // Leave what the window showed for a look.
  std::vector<bool> last = grab(w, 0, 0, kWindowWidth, kWindowHeight);
  fs::path file = fs::temp_directory_path() / "tolva-bench-window-unexpected.pbm";
  std::ofstream out(file, std::ios::binary);
  out << "P4\n" << kWindowWidth << " " << kWindowHeight << "\n";
  for (int y = 0; y < kWindowHeight; ++y)
    for (int x = 0; x < kWindowWidth; x += 8) {
      unsigned char byte = 0;
      for (int b = 0; b < 8; ++b) byte |= last[size_t(y) * kWindowWidth + x + b] ? 0 : 0x80 >> b;
      out.put(char(byte));
    }
  std::cerr << "the window did not show what was expected; it showed " << file << "\n";
  return false;
}

// The first menu of the installation, and the title before it, from a headless run.
struct MenuPictures {
  fs::path root;
  std::vector<Probe> menu_probes;  // pixels where the menu differs from the title
  MenuPictures() {
    root = g_work / "install";
    fs::copy(TOLVA_BENCH_TREE, root, fs::copy_options::recursive);
    run_headless(root, "screenshot " + (g_work / "title.pbm").string() + "\nidle\nscreenshot " +
                           (g_work / "menu.pbm").string() + "\n");
    Bitmap title = read_pbm(g_work / "title.pbm"), menu = read_pbm(g_work / "menu.pbm");
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 640; ++x) {
        // The mouse pointer is drawn over the middle of the screen, and the clock shows the
        // host's time in the window but the script's in the headless run.
        if (x >= 300 && x < 360 && y >= 90 && y < 130) continue;
        if (x >= 30 && x < 130 && y >= 145 && y < 166) continue;
        if (title.at(x, y) != menu.at(x, y) && (x * 7 + y * 13) % 29 == 0)
          menu_probes.push_back({window_x(x), window_y(y), menu.at(x, y)});
      }
  }
};

MenuPictures& menu_pictures() {
  static MenuPictures m;
  return m;
}

// Waits for the first menu of a tolva started over the installation, and lets it settle.
bool menu_up(benchmark::State& state, Tolva& t) {
  if (!wait_for(t.window, menu_pictures().menu_probes, 10'000, t.started)) {
    state.SkipWithError("the menu never showed");
    return false;
  }
  sleep_ms(300);
  return true;
}

// Adds a time to the samples; a change that never came (negative) ends the benchmark.
bool add_sample(benchmark::State& state, Samples& samples, double ms, const char* failure) {
  if (ms < 0) {
    state.SkipWithError(failure);
    return false;
  }
  samples.add(ms);
  return true;
}

void WindowStartToMenu(benchmark::State& state) {
  MenuPictures& m = menu_pictures();
  Samples start;
  for (auto _ : state) {
    for (int i = 0; i < 11; ++i) {
      Tolva t(m.root);
      if (!wait_for(t.window, m.menu_probes, 10'000, t.started)) {
        state.SkipWithError("the menu never showed");
        return;
      }
      start.add(ms_since(t.started));
    }
  }
  start.report(state, "start_ms");
}
BENCHMARK(WindowStartToMenu)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Sends one key (or button) through XTEST and measures until the rectangle changes.
double to_changed(Window w, int x, int y, int width, int height, const std::function<void()>& send) {
  std::vector<bool> before = grab(w, x, y, width, height);
  auto t0 = Clock::now();
  send();
  XFlush(g_x);
  while (ms_since(t0) < 2'000) {
    if (grab(w, x, y, width, height) != before) return ms_since(t0);
  }
  return -1;
}

void tap(KeySym key) {
  KeyCode code = XKeysymToKeycode(g_x, key);
  XTestFakeKeyEvent(g_x, code, True, CurrentTime);
  XTestFakeKeyEvent(g_x, code, False, CurrentTime);
}

// The cursor box of grid cell (column, row 1): the icon at x = 70 column - 60, y = 30, 50x20,
// with its frame around it.
struct Rect {
  int x, y, width, height;
};
Rect cell_box(int column) {
  int px = 70 * column - 60 - 6, py = 30 - 5;
  return {window_x(px), window_y(py), window_x(px + 62) - window_x(px), window_y(py + 30) - window_y(py)};
}

std::mt19937 g_random(12345);
// A pause between inputs long enough for the program to be idle again, at a random phase of the
// timer tick it sleeps for.
void pause_between() { sleep_ms(60 + std::uniform_real_distribution<double>(0, 60)(g_random)); }

void KeyToFrameMenu(benchmark::State& state) {
  MenuPictures& m = menu_pictures();
  Samples key;
  for (auto _ : state) {
    Tolva t(m.root);
    if (!menu_up(state, t)) return;
    Rect r = cell_box(2);
    for (int i = 0; i < g_samples; ++i) {
      pause_between();
      double ms = to_changed(t.window, r.x, r.y, r.width, r.height, [&] { tap(i % 2 ? XK_Left : XK_Right); });
      if (!add_sample(state, key, ms, "the cursor box did not move")) return;
    }
  }
  key.report(state, "key_to_frame_ms");
}
BENCHMARK(KeyToFrameMenu)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void ClickToFrameMenu(benchmark::State& state) {
  MenuPictures& m = menu_pictures();
  Samples click;
  for (auto _ : state) {
    Tolva t(m.root);
    if (!menu_up(state, t)) return;
    int wx = 0, wy = 0;
    Window child;
    XTranslateCoordinates(g_x, t.window, DefaultRootWindow(g_x), 0, 0, &wx, &wy, &child);
    for (int i = 0; i < g_samples; ++i) {
      // Alternately a press on cell (2, 1) and on (1, 1), never on the cell with the box.
      int column = i % 2 ? 1 : 2;
      Rect r = cell_box(column);
      XTestFakeMotionEvent(g_x, -1, wx + window_x(70 * column - 60 + 25), wy + window_y(40), CurrentTime);
      XFlush(g_x);
      pause_between();
      double ms = to_changed(t.window, r.x, r.y, r.width, r.height, [&] {
        XTestFakeButtonEvent(g_x, 1, True, CurrentTime);
        XTestFakeButtonEvent(g_x, 1, False, CurrentTime);
      });
      if (!add_sample(state, click, ms, "the cursor box did not follow the press")) return;
    }
  }
  click.report(state, "click_to_frame_ms");
}
BENCHMARK(ClickToFrameMenu)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The DOS prompt alone (drive C: with only COMMAND.COM).
struct PromptPicture {
  fs::path root;
  int row = 0;  // the text row of the prompt, from 0
  PromptPicture() {
    root = g_work / "prompt";
    fs::copy(fs::path(TOLVA_BENCH_FIXTURES) / "prompt", root, fs::copy_options::recursive);
    run_headless(root, "dump-text " + (g_work / "prompt.txt").string() + "\n");
    std::ifstream text(g_work / "prompt.txt");
    int r = 0;
    for (std::string line; std::getline(text, line); ++r)
      if (line.find(">") != std::string::npos) row = r;
  }
};

PromptPicture& prompt_picture() {
  static PromptPicture p;
  return p;
}

void KeyToFramePrompt(benchmark::State& state) {
  PromptPicture& p = prompt_picture();
  Samples key;
  for (auto _ : state) {
    Tolva t(p.root);
    sleep_ms(1000);
    // The prompt's text row, less the cursor's two bottom lines, which blink.
    int y0 = window_y(p.row * 8) - 1, y1 = window_y(p.row * 8 + 6) - 2;
    for (int i = 0; i < g_samples; ++i) {
      pause_between();
      double ms =
          to_changed(t.window, 0, y0, kWindowWidth, y1 - y0, [&] { tap(i % 2 ? XK_BackSpace : XK_a); });
      if (!add_sample(state, key, ms, "the prompt did not echo")) return;
    }
  }
  key.report(state, "key_to_frame_ms");
}
BENCHMARK(KeyToFramePrompt)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void report_idle(benchmark::State& state, const fs::path& root, bool menu) {
  for (auto _ : state) {
    Tolva t(root);
    if (menu && !menu_up(state, t)) return;
    sleep_ms(1000);
    bench_support::IdleFigures f = bench_support::idle_figures(t.pid, g_idle_seconds);
    state.counters["cpu_percent"] = f.cpu_percent;
    state.counters["wakeups_per_s"] = f.wakeups_per_second;
  }
}

void IdleMenu(benchmark::State& state) { report_idle(state, menu_pictures().root, true); }
BENCHMARK(IdleMenu)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void IdlePrompt(benchmark::State& state) { report_idle(state, prompt_picture().root, false); }
BENCHMARK(IdlePrompt)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest = bench_support::take_own_options(
      argc, argv,
      {{"--tolva=", [](const std::string& v) { g_tolva = v; }},
       {"--samples=", [](const std::string& v) { g_samples = std::max(2, std::atoi(v.c_str())); }},
       {"--idle-seconds=",
        [](const std::string& v) { g_idle_seconds = std::max(1, std::atoi(v.c_str())); }}});
  if (!start_display()) {
    std::cout << "bench_window: skipped, no X display and no Xvfb to start one\n";
    return 0;
  }
  g_work = fs::temp_directory_path() / ("tolva-bench-window-" + std::to_string(::getpid()));
  fs::create_directories(g_work);
  int status = 0;
  try {
    bench_support::run_benchmarks(rest);
  } catch (const std::exception& e) {
    std::cerr << "bench_window: " << e.what() << "\n";
    status = 2;
  }
  XCloseDisplay(g_x);
  // The X server started here goes with the benchmark, whatever happened.
  if (g_xvfb) {
    kill(g_xvfb, SIGTERM);
    bench_support::finish(g_xvfb);
  }
  std::error_code ignored;
  fs::remove_all(g_work, ignored);
  return status;
}
