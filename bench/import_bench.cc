// Whole tolva-import processes (`tolva import apps --times`) over desktop entries and icons of
// our own making in a temporary XDG data folder:
//   FirstImport/100    100 entries, each with its own icon (PNG and SVG in turn), onto a fresh
//                      copy of the installation: the whole process, and its own split into
//                      reading the entries, drawing the icons and assembling the menu screens
//                      on the machine (medians of the repetitions).
//   Reimport/2000      2,000 entries imported once, then imported again with nothing changed:
//                      the second import's whole process.
// Each prints `ratio_to_goal`, its median against the issue's goal (1 s for the first import,
// 2 s for the re-import). --tolva=PATH names another build (an earlier commit's `tolva`, with
// its installation tree beside it): the two are then run in turn, in alternating order, and
// `ratio_to_other` is this build's median against the other's, both under the same load.
// Options besides Google Benchmark's: --tolva=PATH.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/temp_dir.h"
#include "support/options.h"
#include "support/samples.h"

namespace fs = std::filesystem;

namespace {

const std::string g_tolva = TOLVA_BENCH_TOLVA;
std::string g_other;  // --tolva=PATH: the build to compare with, empty for none
constexpr double kFirstImportGoal_ms = 1000;
constexpr double kReimportGoal_ms = 2000;
const char* kCategories[] = {"Utility", "Game",     "Development", "Office",
                             "Network", "Graphics", "AudioVideo",  "System"};

// N entries with icons of their own: a PNG of a pattern that differs by entry, or an SVG.
void make_entries(const fs::path& data, int count) {
  fs::create_directories(data / "applications");
  fs::create_directories(data / "icons/hicolor/48x48/apps");
  fs::create_directories(data / "icons/hicolor/scalable/apps");
  for (int k = 0; k < count; ++k) {
    std::string id = "org.example.App" + std::to_string(k);
    std::ofstream(data / "applications" / (id + ".desktop"))
        << "[Desktop Entry]\nType=Application\nName=Application number " << k << "\nExec=true --app " << k
        << " %U\nIcon=" << id << "\nCategories=" << kCategories[k % 8] << ";\n"
        << (k % 3 ? "" : "Terminal=true\n");
    if (k % 2) {
      std::ofstream(data / "icons/hicolor/scalable/apps" / (id + ".svg"))
          << "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48'><circle cx='24' cy='24' r='"
          << 8 + k % 16 << "' fill='#" << (k % 2 ? "3080ff" : "ffc020") << "'/><rect x='4' y='" << k % 40
          << "' width='40' height='6' fill='#ffffff'/></svg>";
    } else {
      GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 48, 48);
      gdk_pixbuf_fill(p, 0x00000000);
      guchar* px = gdk_pixbuf_get_pixels(p);
      int stride = gdk_pixbuf_get_rowstride(p);
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
          if ((x / (2 + k % 5) + y / 6) % 2) {
            guchar* q = px + y * stride + x * 4;
            q[0] = guchar(k * 37), q[1] = guchar(200 - k), q[2] = 90, q[3] = 255;
          }
      gdk_pixbuf_save(p, (data / "icons/hicolor/48x48/apps" / (id + ".png")).c_str(), "png", nullptr,
                      nullptr);
      g_object_unref(p);
    }
  }
}

struct Figures {
  double whole = 0, reading = 0, icons = 0, screens = 0;
  bool ok = false;
};

// One import; the figures of its --times line and its whole time.
Figures import_once(const std::string& tolva, const fs::path& data, const fs::path& root,
                    const fs::path& home) {
  fs::path out = home / "out.txt";
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    setenv("XDG_DATA_DIRS", data.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    execl(tolva.c_str(), tolva.c_str(), "import", "apps", "--root", root.c_str(), "--times", nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Figures f;
  f.whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  f.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::string text = os::read_host_file(out);
  size_t at = text.find("Times: reading ");
  if (at != std::string::npos)
    std::sscanf(text.c_str() + at, "Times: reading %lf s, icons %lf s, screens %lf s", &f.reading, &f.icons,
                &f.screens);
  return f;
}

// The builds measured: this one and, with --tolva=PATH, the other.
std::vector<std::string> builds() {
  std::vector<std::string> all{g_tolva};
  if (!g_other.empty()) all.push_back(g_other);
  return all;
}

fs::path tree_of(const std::string& tolva) { return fs::path(tolva).parent_path() / "install-tree"; }

fs::path home_of(const fs::path& dir, size_t build) { return dir / ("home" + std::to_string(build)); }

// Every iteration imports once with each build, in alternating order so that neither always
// runs first; `prepare` readies a build's drive beforehand (untimed), and this build's import,
// whose figures go to `mine`, is the iteration's time. Reports this build's whole time against
// `goal_ms` and, with another build, against the other's.
void imports_in_turn(benchmark::State& state, const fs::path& dir, double goal_ms,
                     const std::function<void(size_t)>& prepare,
                     const std::function<void(const Figures&)>& mine) {
  const std::vector<std::string> tolvas = builds();
  std::vector<bench_support::Samples> whole(tolvas.size());
  int64_t turn = 0;
  for (auto _ : state) {
    for (size_t k = 0; k < tolvas.size(); ++k) {
      size_t b = turn % 2 ? tolvas.size() - 1 - k : k;
      state.PauseTiming();
      prepare(b);
      state.ResumeTiming();
      Figures f = import_once(tolvas[b], dir / "xdg", home_of(dir, b) / "c", home_of(dir, b));
      if (!f.ok) {
        state.SkipWithError(("the import of " + tolvas[b] + " failed").c_str());
        return;
      }
      whole[b].add(f.whole * 1000);
      if (b != 0) continue;
      state.SetIterationTime(f.whole);
      mine(f);
    }
    ++turn;
  }
  whole[0].report(state, "whole_ms");
  state.counters["ratio_to_goal"] = whole[0].median() / goal_ms;
  if (whole.size() > 1) {
    whole[1].report(state, "other_whole_ms");
    state.counters["ratio_to_other"] = whole[0].median() / whole[1].median();
    state.SetLabel("other: " + g_other);
  }
}

void FirstImport(benchmark::State& state) {
  os::TempDir dir("tolva-bench-import-");
  make_entries(dir.path() / "xdg", int(state.range(0)));
  bench_support::Samples reading, icons, screens;
  imports_in_turn(
      state, dir.path(), kFirstImportGoal_ms,
      [&](size_t b) {
        fs::remove_all(home_of(dir.path(), b));
        fs::create_directories(home_of(dir.path(), b));
        fs::copy(tree_of(builds()[b]), home_of(dir.path(), b) / "c", fs::copy_options::recursive);
      },
      [&](const Figures& f) {
        reading.add(f.reading * 1000), icons.add(f.icons * 1000), screens.add(f.screens * 1000);
      });
  reading.report(state, "reading_ms");
  icons.report(state, "icons_ms");
  screens.report(state, "screens_ms");
}
BENCHMARK(FirstImport)->Arg(100)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void Reimport(benchmark::State& state) {
  os::TempDir dir("tolva-bench-import-");
  make_entries(dir.path() / "xdg", int(state.range(0)));
  const std::vector<std::string> tolvas = builds();
  for (size_t b = 0; b < tolvas.size(); ++b) {
    fs::path home = home_of(dir.path(), b);
    fs::create_directories(home);
    fs::copy(tree_of(tolvas[b]), home / "c", fs::copy_options::recursive);
    if (!import_once(tolvas[b], dir.path() / "xdg", home / "c", home).ok) {
      state.SkipWithError(("the first import of " + tolvas[b] + " failed").c_str());
      return;
    }
  }
  bench_support::Samples reading;
  imports_in_turn(
      state, dir.path(), kReimportGoal_ms, [](size_t) {},
      [&](const Figures& f) { reading.add(f.reading * 1000); });
  reading.report(state, "reading_ms");
}
BENCHMARK(Reimport)->Arg(2000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest =
      bench_support::take_own_options(argc, argv, {{"--tolva=", [](const std::string& v) { g_other = v; }}});
  if (!g_other.empty() && (!fs::is_regular_file(g_other) || !fs::is_directory(tree_of(g_other)))) {
    std::fprintf(stderr, "bench_import: --tolva=%s is not a built tolva with install-tree beside it\n",
                 g_other.c_str());
    return 2;
  }
  int n = int(rest.size());
  benchmark::Initialize(&n, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
