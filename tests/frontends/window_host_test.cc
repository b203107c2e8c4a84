/*
 * Checks the SDL window of the emulated PC with SDL's dummy drivers. The tests push events into
 * SDL's queue, the host takes them up when the machine idles, and the outcome is read from places
 * such as the keyboard buffer, the active adapter, the frame count or the power state. The first
 * two tests call the key translation alone and need no SDL_Init. After them, one fixture calls
 * idle() by hand, while the other boots a whole system and acts from a second thread.
 */
#ifdef TOLVA_HAVE_SDL
#include "frontends/sdl/window_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/programs/system.h"
#include "frontends/sdl/keymap.h"
#include "platform/os/temp_dir.h"
#include "platform/pc/bios_numbers.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/machine.h"
#include "platform/pc/regs.h"
#include "tests/support/processes.h"

namespace {

using pc::KeyStroke;

TEST(WindowKeys, HostKeysBecomeTheKeysOfAUsPcKeyboard) {
  struct Case {
    SDL_Keycode key;
    Uint16 mod;
    // nullopt means the PC gets no keystroke at all; Ctrl-Break's KeyStroke{0, 0} is a real one,
    // so the two must not be confused.
    std::optional<KeyStroke> want;
  };
  // Shift and Caps Lock cancel out on letters, so SDLK_a with both expects 'a'. Ctrl+C keeps the
  // scan code of c and takes ASCII 3, as c is the third letter.
  const Case cases[] = {
      {SDLK_a, KMOD_NONE, pc::key_for_char('a')},
      {SDLK_a, KMOD_LSHIFT, pc::key_for_char('A')},
      {SDLK_a, KMOD_CAPS, pc::key_for_char('A')},
      {SDLK_a, KMOD_CAPS | KMOD_RSHIFT, pc::key_for_char('a')},
      {SDLK_1, KMOD_NONE, pc::key_for_char('1')},
      {SDLK_1, KMOD_LSHIFT, pc::key_for_char('!')},
      {SDLK_1, KMOD_CAPS, pc::key_for_char('1')},  // Caps Lock leaves digits alone
      {SDLK_SLASH, KMOD_LSHIFT, pc::key_for_char('?')},
      {SDLK_QUOTE, KMOD_LSHIFT, pc::key_for_char('"')},
      {SDLK_BACKSLASH, KMOD_NONE, pc::key_for_char('\\')},
      {SDLK_SPACE, KMOD_NONE, pc::key_for_char(' ')},
      {SDLK_c, KMOD_LCTRL, KeyStroke{pc::key_for_char('c').scan, 3}},
      {SDLK_x, KMOD_LALT, KeyStroke{pc::key_for_char('x').scan, 0}},
      {SDLK_RETURN, KMOD_NONE, KeyStroke{pc::scan::enter, '\r'}},
      {SDLK_KP_ENTER, KMOD_NONE, KeyStroke{pc::scan::enter, '\r'}},
      {SDLK_ESCAPE, KMOD_NONE, KeyStroke{pc::scan::esc, 27}},
      {SDLK_BACKSPACE, KMOD_NONE, KeyStroke{pc::scan::backspace, 8}},
      {SDLK_TAB, KMOD_LSHIFT, KeyStroke{pc::scan::tab, 0}},
      {SDLK_UP, KMOD_NONE, KeyStroke{pc::scan::up, 0}},
      {SDLK_PAGEDOWN, KMOD_NONE, KeyStroke{pc::scan::page_down, 0}},
      {SDLK_DELETE, KMOD_NONE, KeyStroke{pc::scan::del, 0}},
      {SDLK_F1, KMOD_NONE, KeyStroke{pc::scan::f1, 0}},
      {SDLK_F10, KMOD_NONE, KeyStroke{pc::scan::f10, 0}},
      {SDLK_KP_8, KMOD_NONE, KeyStroke{pc::scan::up, 0}},
      {SDLK_KP_4, KMOD_NONE, KeyStroke{pc::scan::left, 0}},
      {SDLK_KP_8, KMOD_NUM, pc::key_for_char('8')},
      {SDLK_PAUSE, KMOD_LCTRL, KeyStroke{0, 0}},  // Ctrl-Break, as the BIOS stores it
      {SDLK_SCROLLLOCK, KMOD_RCTRL, KeyStroke{0, 0}},
      {SDLK_PAUSE, KMOD_NONE, std::nullopt},
      {SDLK_F11, KMOD_NONE, std::nullopt},  // the window's full-screen key
      {SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
  };
  for (const Case& c : cases) {
    auto got = sdl::pc_key(c.key, c.mod);
    EXPECT_EQ(got.has_value(), c.want.has_value()) << SDL_GetKeyName(c.key) << " mod " << c.mod;
    if (got && c.want) {
      EXPECT_EQ(got->scan, c.want->scan) << SDL_GetKeyName(c.key) << " mod " << c.mod;
      EXPECT_EQ(got->ascii, c.want->ascii) << SDL_GetKeyName(c.key) << " mod " << c.mod;
    }
  }
}

TEST(WindowKeys, ShiftStateByteFollowsTheBiosLayout) {
  // 0x42 is Caps Lock, 0x40, plus left Shift, 0x02. In the next check the second argument, true,
  // adds 0x80, the Insert bit, for 0xAD in all.
  EXPECT_EQ(sdl::pc_shift_flags(KMOD_LSHIFT | KMOD_CAPS, false), 0x42);
  EXPECT_EQ(sdl::pc_shift_flags(KMOD_RSHIFT | KMOD_LCTRL | KMOD_RALT | KMOD_NUM, true),
            0x01 | 0x04 | 0x08 | 0x20 | 0x80);
}

// The window under SDL's dummy video driver: no display needed.
class WindowHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads these variables when it starts its subsystems, so they must be set before
    // SDL_Init.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    start(pc::MachineKind::cga);
  }
  void start(pc::MachineKind kind) {
    // The host is built on the old machine, so it is detached and destroyed before that machine is
    // replaced. On the first call, from SetUp, there is no machine to detach from.
    if (machine_) machine_->set_host(nullptr);
    host_.reset();
    pc::MachineConfig config;
    config.kind = kind;
    config.printer.file = "/dev/null";
    machine_ = std::make_unique<pc::Machine>(config);
    host_ = std::make_unique<sdl::WindowHost>(*machine_, nullptr);
    machine_->set_host(host_.get());
  }
  void TearDown() override {
    machine_->set_host(nullptr);
    host_.reset();
    machine_.reset();
    SDL_Quit();
  }
  // Queues a key press with no release. SDL_PushEvent copies the event, so the local one may go;
  // the tests call idle() afterwards to have it handled.
  void push_key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }

  std::unique_ptr<pc::Machine> machine_;
  std::unique_ptr<sdl::WindowHost> host_;
};

TEST_F(WindowHostTest, KeysReachTheBiosBufferInOrderAtAnIdlePoint) {
  push_key(SDLK_h, KMOD_LSHIFT);
  push_key(SDLK_i);
  push_key(SDLK_RETURN);
  // One idle() has to take all three waiting events; the loop below then empties the buffer until
  // pop_key() has nothing to give.
  machine_->idle();
  std::string got;
  while (auto k = machine_->keyboard().pop_key()) got += char(k->ascii);
  EXPECT_EQ(got, "Hi\r");
}

TEST_F(WindowHostTest, FramesArePresentedOnlyWhenThePictureChanges) {
  pc::Regs r;
  r.ax = 6;  // graphics: no cursor blink to redraw
  machine_->int86(pc::bios::kVideoInterrupt, r);
  machine_->idle();
  uint64_t frames = host_->frames_presented();
  for (int i = 0; i < 5; ++i) machine_->idle();
  EXPECT_EQ(host_->frames_presented(), frames);
  // Shown by the time the program sleeps: of two polls in a row, one does.
  machine_->memory().write8(pc::linear(pc::kCgaSegment, 100), 0xFF);
  // Stops at the first new frame, so the exact count below holds whichever of the two polls
  // presents it.
  for (int i = 0; i < 2 && host_->frames_presented() == frames; ++i) machine_->idle();
  EXPECT_EQ(host_->frames_presented(), frames + 1);
}

TEST_F(WindowHostTest, F12ShowsTheOtherDisplayOfAMachineWithTwo) {
  start(pc::MachineKind::hercules_cga);
  machine_->idle();
  EXPECT_EQ(machine_->active_adapter().name(), "cga");
  uint64_t frames = host_->frames_presented();
  push_key(SDLK_F12);
  machine_->idle();
  EXPECT_EQ(machine_->active_adapter().name(), "hercules");
  EXPECT_GT(host_->frames_presented(), frames);
  EXPECT_FALSE(machine_->keyboard().pop_key());  // the window's key, not the PC's
  push_key(SDLK_F12);
  machine_->idle();
  EXPECT_EQ(machine_->active_adapter().name(), "cga");
}

TEST_F(WindowHostTest, ClosingTheWindowPowersTheMachineOff) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  // No host program is running, so the close is not held up by a question: PowerOff comes out of
  // this very idle().
  EXPECT_THROW(machine_->idle(), pc::PowerOff);
  EXPECT_TRUE(machine_->powered_off());
}

// A host program runs in the window; closing the window asks first. The answer comes from
// another thread, as the user's would, while the machine waits on the program.
class WindowCloseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    std::filesystem::copy_file(std::filesystem::path(TOLVA_SOURCE_DIR) / "install" / "COMMAND.COM",
                               root_ / "COMMAND.COM");
  }
  void TearDown() override { SDL_Quit(); }

  // Runs `line` on a machine in the window while `user` acts; true when it powered off.
  bool run(const std::string& line, const std::function<void(sdl::WindowHost&)>& user) {
    SystemOptions options;
    options.machine.printer.file = "/dev/null";
    options.root = root_;
    options.run_line = line;
    System system(options);
    sdl::WindowHost host(system.machine(), nullptr);
    system.machine().set_host(&host);
    // The thread holds references to host and user, so it is joined below before the host is
    // detached and goes out of scope.
    std::thread acting([&] { user(host); });
    bool powered_off = false;
    try {
      system.boot();
    } catch (const pc::PowerOff&) {
      powered_off = true;
    }
    acting.join();
    system.machine().set_host(nullptr);
    return powered_off || system.machine().powered_off();
  }
  static void push(Uint32 type, SDL_Keycode key = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }
  // Polls every 10 ms for up to 20 seconds and returns false on a timeout, so a condition that is
  // never met does not hang the acting thread.
  bool wait_for(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  std::string read(const char* name) { return os::read_host_file(root_ / name); }

  os::TempDir drive_{"tolva-close-"};
  std::filesystem::path root_ = drive_.path();
};

TEST_F(WindowCloseTest, NoKeepsTheProgramRunningAndYesEndsIt) {
  os::write_host_file(root_ / "WORK.EXE", "TOLVA-HOST sh work.sh\r\n");
  // The shell ignores HUP, so a hangup alone cannot end it. It records its process id, then waits
  // for the file go; done appears only if it gets past the loop.
  os::write_host_file(root_ / "work.sh",
                      "trap '' HUP\n"
                      "echo $$ > shell.pid\n"
                      "while [ ! -e go ]; do sleep 0.02; done\n"
                      "echo saved > done\n");
  // N: the question goes, the program goes on and ends as it will.
  bool asked = false, still_running = false;
  run("WORK", [&](sdl::WindowHost& host) {
    if (!wait_for([&] { return !read("shell.pid").empty(); })) return;
    push(SDL_QUIT);
    asked = wait_for([&] { return host.asking_to_close(); });
    push(SDL_KEYDOWN, SDLK_x);  // not an answer
    // Gives the host time to handle the x, so that taking it for an answer would show as a closed
    // question or a dead shell.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    still_running = host.asking_to_close() && support::still_alive(std::stoi(read("shell.pid")));
    push(SDL_KEYDOWN, SDLK_n);
    wait_for([&] { return !host.asking_to_close(); });
    os::write_host_file(root_ / "go", "");
  });
  EXPECT_TRUE(asked);
  EXPECT_TRUE(still_running);
  EXPECT_EQ(read("done"), "saved\n");

  // Y: the machine powers off and the program's group ends.
  std::filesystem::remove(root_ / "shell.pid");
  // A leftover go would end the second run's loop at once; an old shell.pid would pass for the new
  // one, and an old done would spoil the last check.
  std::filesystem::remove(root_ / "go");
  std::filesystem::remove(root_ / "done");
  asked = false;
  EXPECT_TRUE(run("WORK", [&](sdl::WindowHost& host) {
    if (!wait_for([&] { return !read("shell.pid").empty(); })) return;
    push(SDL_WINDOWEVENT);  // not a close
    push(SDL_QUIT);
    asked = wait_for([&] { return host.asking_to_close(); });
    push(SDL_KEYDOWN, SDLK_y);
  }));
  EXPECT_TRUE(asked);
  EXPECT_FALSE(support::still_alive(std::stoi(read("shell.pid"))));
  // No go was written in this run, so an empty done shows the script was cut off in its loop.
  EXPECT_EQ(read("done"), "");
}

}  // namespace
#endif
