#include "desktop/setup.h"

#include <cctype>
#include <string>

#include "base/field_reader.h"
#include "base/name_checks.h"
#include "base/quoted_line.h"
#include "base/whole_file.h"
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

// The four settings, taken as read: nothing is checked and nothing has a default, so the
// desktop does not start without the file.
void Setup::read_config() {
  base::ReadFile file(rt_.dos(), kConfigFile);
  base::FieldReader in = file.fields();
  DesktopConfig settings;
  settings.saver_interval = in.read_number();
  settings.clock_mode = in.read_text();
  settings.desktop_drive = in.read_text();
  settings.saver_program = in.read_text();
  config_ = std::move(settings);
}

// Asks for all four settings, with no way to cancel and no earlier values offered, writes
// them and restarts, so that what is in force is what the file holds.
Step Setup::dialog(Clock& clock) {
  base::Screen& screen = rt_.screen();
  base::Keyboard& keyboard = rt_.keyboard();
  pointer_.hide_if_present();
  draw_panel(rt_.graphics(), 120, 520, 160, 346);
  screen.print_at(10, 18, "Setup Options for Tolva Desktop ", base::Eol::yes);
  clock.update();

  screen.print_at(12, 18, "Do you want an On-Screen Clock (Y/N)? ", base::Eol::no);
  std::string key;
  do {
    clock.update();
    key = keyboard.poll_key();
  } while (!is_yes_or_no(key));
  screen.print_at(12, 56, key, base::Eol::no);
  // From here on the clock follows the answer; a clock switched off stays as drawn.
  config_.clock_mode = key == "y" || key == "Y" ? "Timer on" : "Timer off";

  clock.update();
  screen.print_at(13, 18, "Press the drive letter for Tolva: ", base::Eol::no);
  // Any key is taken, a cursor key's two characters included, except one that the file could
  // not hold: it is passed over like no key at all, so the desktop can always read it back.
  do {
    key = keyboard.poll_key();
    clock.update();
  } while (key.empty() || !base::quotable(key));
  config_.desktop_drive = key + ":";
  screen.print_at(13, 53, config_.desktop_drive, base::Eol::no);

  screen.print_at(14, 18, "Enter interval in seconds before screen", base::Eol::no);
  screen.print_at(15, 18, "saver activates: ", base::Eol::no);
  std::string entry;
  for (;;) {
    clock.update();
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
  config_.saver_interval = interval;

  screen.print_at(16, 18, "Use Default Screen Saver (Y/N)?", base::Eol::no);
  do {
    key = keyboard.poll_key();
    if (key.size() == 1) key[0] = char(std::toupper(static_cast<unsigned char>(key[0])));
  } while (key != "Y" && key != "N");
  config_.saver_program = "DEFAULT";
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
    if (!name.empty()) config_.saver_program = name;
  }

  write_config();
  return Step::restart_desktop;
}

void Setup::write_config() {
  const base::Field fields[] = {config_.saver_interval, config_.clock_mode, config_.desktop_drive,
                                config_.saver_program};
  base::write_whole_file(rt_.dos(), kConfigFile, base::quoted_field_line(fields));
}

}  // namespace desktop
