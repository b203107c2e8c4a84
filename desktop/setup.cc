#include <cctype>
#include <string>

#include "base/field_reader.h"
#include "base/name_checks.h"
#include "base/quoted_line.h"
#include "base/whole_file.h"
#include "desktop/desktop.h"
#include "desktop/panel.h"

namespace desktop {

namespace {

constexpr base::Number kShortestInterval = 30;
constexpr base::Number kLongestInterval = 900;
constexpr size_t kLongestIntervalEntry = 3;  // the fourth character ends the entry
// The saver's command is typed after "Filename:" on row 17 and stays inside the panel.
constexpr size_t kLongestSaverProgram = 36;

bool is_yes_or_no(const std::string& key) { return key == "y" || key == "Y" || key == "n" || key == "N"; }

}  // namespace

// Asks for all four settings, with no way to cancel and no earlier values offered, writes
// them and restarts, so that what is in force is what the file holds.
Step Desktop::setup_dialog() {
  base::Screen& screen = rt_.screen();
  base::Keyboard& keyboard = rt_.keyboard();
  s_->pointer.hide_if_present();
  draw_panel(rt_.graphics(), 120, 520, 160, 346);
  screen.print_at(10, 18, "Setup Options for Tolva Desktop ", base::Eol::yes);
  s_->clock.update();

  screen.print_at(12, 18, "Do you want an On-Screen Clock (Y/N)? ", base::Eol::no);
  std::string key;
  do {
    s_->clock.update();
    key = keyboard.poll_key();
  } while (!is_yes_or_no(key));
  screen.print_at(12, 56, key, base::Eol::no);
  // From here on the clock follows the answer; a clock switched off stays as drawn.
  s_->config.clock_mode = key == "y" || key == "Y" ? "Timer on" : "Timer off";

  s_->clock.update();
  screen.print_at(13, 18, "Press the drive letter for Tolva: ", base::Eol::no);
  // Any key is taken, a cursor key's two characters included, except one that the file could
  // not hold: it is passed over like no key at all, so the desktop can always read it back.
  do {
    key = keyboard.poll_key();
    s_->clock.update();
  } while (key.empty() || !base::quotable(key));
  s_->config.desktop_drive = key + ":";
  screen.print_at(13, 53, s_->config.desktop_drive, base::Eol::no);

  screen.print_at(14, 18, "Enter interval in seconds before screen", base::Eol::no);
  screen.print_at(15, 18, "saver activates: ", base::Eol::no);
  std::string entry;
  for (;;) {
    s_->clock.update();
    key = keyboard.poll_key();
    if (key.empty()) continue;
    bool backspace = key == std::string(1, base::key::kBackspace);
    if (backspace && !entry.empty()) {
      entry.pop_back();
      screen.print_at(15, 35, entry + "  ", base::Eol::no);
      continue;
    }
    if (key == std::string(1, base::key::kEnter)) break;
    if (backspace) continue;
    entry += key;
    screen.print_at(15, 35, entry + "  ", base::Eol::no);
    if (entry.size() > kLongestIntervalEntry) break;
  }
  base::Number interval = base::numeric_value(entry);
  if (interval < kShortestInterval) interval = kShortestInterval;
  if (interval > kLongestInterval) interval = kLongestInterval;
  s_->config.saver_interval = interval;

  screen.print_at(16, 18, "Use Default Screen Saver (Y/N)?", base::Eol::no);
  do {
    key = keyboard.poll_key();
    if (key.size() == 1) key[0] = char(std::toupper(static_cast<unsigned char>(key[0])));
  } while (key != "Y" && key != "N");
  s_->config.saver_program = "DEFAULT";
  if (key == "N") {
    screen.print_at(17, 18, "Filename:", base::Eol::no);
    // Nothing that the file could not hold, and nothing that would turn the saver's launch line
    // into a redirection.
#if !defined(__clang__)
#pragma GCC diagnostic push
// g++ 12 sees an overlapping copy in its own inlined string concatenation (a false positive).
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
    std::string name = base::without_outer_blanks(
        keyboard.line_input(kLongestSaverProgram, "\"" + std::string(base::kRedirectionCharacters)));
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    if (!name.empty()) s_->config.saver_program = name;
  }

  write_config();
  return Step::restart_desktop;
}

void Desktop::write_config() {
  const base::Field fields[] = {s_->config.saver_interval, s_->config.clock_mode, s_->config.desktop_drive,
                                s_->config.saver_program};
  base::write_whole_file(rt_.dos(), kConfigFile, base::quoted_field_line(fields));
}

}  // namespace desktop
