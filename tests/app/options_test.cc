/*
 * Checks how command-line arguments and a TOML configuration file become one Options value, and
 * which message each refusal carries. Pure command-line cases go through parse_options; cases with
 * a file go through read_options, mostly on a file that the fixture writes into a temporary
 * folder. Refusals are caught and turned into strings, so tables of inputs can be compared with
 * tables of messages. The fixture points HOME into its temporary folder before a test body runs,
 * because ~/ and the default file's place depend on it.
 */
#include "app/options.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/config_file.h"
#include "app/option_table.h"
#include "platform/os/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before setenv runs, since the pointer from getenv may no longer be
    // valid afterwards.
    if (const char* old = getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    // A variable that was not set before is removed again, not left behind as an empty string;
    // old_ is optional to tell the two apart.
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name has to outlive the object; the string literals passed
  // here do.
  const char* name_;
  std::optional<std::string> old_;
};

// Turns a refusal into its text. Arguments that pass give "(accepted)", so a case that should have
// been refused fails with a readable difference. An exception of another type goes through and
// fails the test.
std::string usage_message(const std::vector<std::string>& args) {
  try {
    parse_options(args);
  } catch (const UsageError& e) {
    return e.what();
  }
  return "(accepted)";
}

TEST(CommandLine, TakesEachOptionInBothFormsAndTheLaterOfTwo) {
  os::TempDir dir("tolva-options-");
  std::string d = dir.path().string();
  // D is given twice and --mouse is contradicted twice, so the checks below show the last one
  // winning. The two spellings, "--name value" and "--name=value", are mixed on purpose.
  Options o = parse_options({"--root=" + d,
                             "--drive",
                             "D=" + d,
                             "--drive=e=" + d,
                             "--drive",
                             "D=/",
                             "--machine",
                             "hercules",
                             "--no-mouse",
                             "--mouse",
                             "--no-mouse",
                             "--read-only",
                             "d:",
                             "--read-only=C",
                             "--printer-command",
                             "lpr -P 'the office'",
                             "--scale",
                             "3",
                             "--fullscreen",
                             "--filter",
                             "integer",
                             "--monitor=green",
                             "--time",
                             "08:30:00",
                             "--script",
                             "-"});
  EXPECT_EQ(o.root, d);
  // Stops the test here if the count is off, because the next lines index both entries. The second
  // D= replaces the folder in D's existing place, so D stays ahead of E, and the lower-case e
  // comes out as E.
  ASSERT_EQ(o.drives.size(), 2u);
  EXPECT_EQ(o.drives[0], (std::pair<char, fs::path>{'D', "/"}));
  EXPECT_EQ(o.drives[1], (std::pair<char, fs::path>{'E', d}));
  EXPECT_EQ(o.machine, pc::MachineKind::hercules);
  EXPECT_FALSE(o.mouse);
  // Unlike the single-valued options, --read-only collects: "d:" and "C" both stay, in the order
  // given, with the colon dropped and the letter made upper case.
  EXPECT_EQ(o.read_only, (std::vector<char>{'D', 'C'}));
  EXPECT_EQ(o.printer_command, (std::vector<std::string>{"lpr", "-P", "the office"}));
  EXPECT_EQ(o.window.scale, 3);
  EXPECT_TRUE(o.window.fullscreen);
  EXPECT_EQ(o.window.filter, WindowFilter::integer);
  EXPECT_EQ(o.window.monitor, MonitorTint::green);
  // 08:30 is 30,600 seconds, or 30,600,000,000 microseconds. That is too much for 32 bits, so the
  // seconds are widened before the multiplication.
  EXPECT_EQ(o.time_of_day_us, int64_t(8 * 3600 + 30 * 60) * 1'000'000);
  // A lone "-" is taken as the option's value, whereas "--headless" after --root in the refusals
  // below is not.
  EXPECT_EQ(o.script, "-");
  // The arguments hold no --headless, yet the result has to be headless.
  EXPECT_TRUE(o.headless);
  // --drive C=DIR is --root.
  EXPECT_EQ(parse_options({"--drive", "C=" + d}).root, d);
  EXPECT_TRUE(parse_options({"-h"}).help);
}

TEST(CommandLine, RefusesWhatItCannotUseSayingWhy) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The texts are compared whole, so any change of wording has to be made here too. Each row is
  // meant to hold one mistake: "--root /" names a real folder, for example, so that only "stray"
  // is left to complain about. /nonexistent/tolva must not exist on the machine that runs the
  // test.
  const Case cases[] = {
      {{"--root"}, "--root: needs a value"},
      {{"--root", "--headless"}, "--root: needs a value"},
      {{"--root", "/nonexistent/tolva"}, "--root: /nonexistent/tolva is not a folder"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--no-mouse=1"}, "--no-mouse takes no value"},
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"--no-headless"}, "unknown option \"--no-headless\""},
      {{"--root", "/", "stray"}, "unexpected argument \"stray\""},
      {{"--machine", "vga"},
       "--machine: unknown machine \"vga\" (cga, hercules, hercules+cga, leading-edge, ega)"},
      {{"--scale", "0"}, "--scale: needs a whole number from 1 to 16, not 0"},
      {{"--scale", "2x"}, "--scale: needs a whole number, not \"2x\""},
      {{"--filter", "smooth"}, "--filter: needs one of sharp, integer, nearest, not \"smooth\""},
      {{"--monitor", "blue"}, "--monitor: needs one of colour, white, green, amber, not \"blue\""},
      {{"--drive", "DD"}, "--drive: needs L=DIR, a drive letter and a folder, not \"DD\""},
      {{"--read-only", "CD"}, "--read-only: needs a drive letter, not \"CD\""},
      {{"--printer-command", "lpr 'x"}, "--printer-command: unclosed quote in the command"},
      {{"--printer-file", "p", "--printer-command", "lpr"},
       "--printer-file and --printer-command cannot be used together"},
      {{"--fault", "write=1", "--fault", "write=2"}, "--fault: write is given twice"},
  };
  for (const Case& c : cases) EXPECT_EQ(usage_message(c.args), c.message) << c.args.front();
}

TEST(CommandLine, HelpFitsEightyColumnsAndNamesEveryOption) {
  std::string help = usage_text();
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  // The names come from the option table itself, so a new option that is left out of the help text
  // fails here without a change to the test. Boolean options are looked for in their "--[no-]name"
  // form.
  for (const OptionSpec& s : option_table())
    EXPECT_NE(help.find((s.type == ValueType::boolean ? "--[no-]" : "--") + std::string(s.name)),
              std::string::npos)
        << s.name;
  // The version is joined to its neighbours as adjacent literals, so TOLVA_VERSION has to be
  // defined as a quoted string.
  EXPECT_EQ(version_text(), "tolva (Tolva Desktop) " TOLVA_VERSION "\n");
}

// A configuration file in a folder of its own, with HOME there too, so ~/ and relative paths
// have a known meaning.
class ConfigFile : public ::testing::Test {
 protected:
  // Making dos/games makes dos as well, and the cases use both as folders that exist.
  ConfigFile() : home_env_("HOME", home().string()) { fs::create_directories(home() / "dos" / "games"); }

  fs::path home() const { return dir_.path() / "home"; }
  // The file lies outside home, so a path relative to the file's folder cannot be mistaken for one
  // relative to HOME.
  fs::path file() const { return dir_.path() / "conf" / "tolva.toml"; }

  // Writes the text over the same file each time, so one test can try many texts in turn, then
  // reads it together with the arguments.
  Options read(const std::string& text, const std::vector<std::string>& args = {}) {
    os::write_host_file(file(), text);
    return read_options(args, file());
  }

  // Gives the refusal without its leading file name, so "FILE:2: bogus: unknown key" becomes "2:
  // bogus: unknown key". The rfind from position 0 is a starts-with test; a message that does not
  // begin with the file name is returned whole.
  std::string error(const std::string& text) {
    try {
      read(text);
    } catch (const ConfigError& e) {
      std::string m = e.what();
      // The file's own name is the same in every case.
      std::string prefix = file().string() + ":";
      return m.rfind(prefix, 0) == 0 ? m.substr(prefix.size()) : m;
    }
    return "(accepted)";
  }

  // dir_ has to stay declared before home_env_: members are built in this order, and the value for
  // HOME comes from dir_. In the reverse order of destruction, HOME is put back before the folder
  // goes.
  os::TempDir dir_{"tolva-config-"};
  ScopedEnv home_env_;
};

TEST_F(ConfigFile, EachKeySetsItsOption) {
  fs::path games = home() / "dos" / "games";
  // Folders named by root and [drives] must exist or the file is refused, so the "c" of the
  // relative cases is made first.
  fs::create_directories(dir_.path() / "conf" / "c");
  struct Case {
    std::string text;
    std::function<void(const Options&)> check;
  };
  // The relative "c" resolves against the configuration file's folder. A drive C in [drives] sets
  // the root and does not appear among the drives. The dosbox program is never created, so its
  // path is expanded without having to exist.
  const Case cases[] = {
      {"root = \"~/dos/games\"", [&](const Options& o) { EXPECT_EQ(o.root, games); }},
      {"root = \"c\"", [&](const Options& o) { EXPECT_EQ(o.root, dir_.path() / "conf" / "c"); }},
      {"[drives]\nd = \"~/dos/games\"\nC = \"c\"",
       [&](const Options& o) {
         EXPECT_EQ(o.drives, (std::vector<std::pair<char, fs::path>>{{'D', games}}));
         EXPECT_EQ(o.root, dir_.path() / "conf" / "c");
       }},
      {"machine = \"leading-edge\"",
       [](const Options& o) { EXPECT_EQ(o.machine, pc::MachineKind::leading_edge); }},
      {"mouse = false", [](const Options& o) { EXPECT_FALSE(o.mouse); }},
      {"read-only = \"d\"\n[drives]\nD = \"~/dos/games\"",
       [](const Options& o) { EXPECT_EQ(o.read_only, std::vector<char>{'D'}); }},
      {"read-only = [\"C\", \"d:\"]\n[drives]\nd = \"~/dos/games\"",
       [](const Options& o) {
         EXPECT_EQ(o.read_only, (std::vector<char>{'C', 'D'}));
       }},
      {"printer-file = \"/tmp/p.txt\"", [](const Options& o) { EXPECT_EQ(o.printer_file, "/tmp/p.txt"); }},
      {"printer-command = \"lpr -P 'the office'\"",
       [](const Options& o) {
         EXPECT_EQ(o.printer_command, (std::vector<std::string>{"lpr", "-P", "the office"}));
       }},
      {"printer-command = [\"my printer\", \"-x\"]",
       [](const Options& o) {
         // A list is taken word for word, so "my printer" stays one argument; the single string in
         // the case before is split at blanks outside quotes.
         EXPECT_EQ(o.printer_command, (std::vector<std::string>{"my printer", "-x"}));
       }},
      {"dosbox = \"~/bin/dosbox\"",
       [&](const Options& o) { EXPECT_EQ(o.dosbox, home() / "bin" / "dosbox"); }},
      {"scale = 2\nfullscreen = true\nfilter = \"nearest\"\nmonitor = \"amber\"",
       [](const Options& o) {
         EXPECT_EQ(o.window.scale, 2);
         EXPECT_TRUE(o.window.fullscreen);
         EXPECT_EQ(o.window.filter, WindowFilter::nearest);
         EXPECT_EQ(o.window.monitor, MonitorTint::amber);
       }},
      {"# nothing but a comment\n", [](const Options& o) { EXPECT_EQ(o.machine, pc::MachineKind::cga); }},
  };
  for (const Case& c : cases) {
    // The checks sit in lambdas, so the trace adds the text of the file that was being read to a
    // failure.
    SCOPED_TRACE(c.text);
    c.check(read(c.text));
  }
}

TEST_F(ConfigFile, AWrongFileNamesTheLineAndTheKey) {
  struct Case {
    std::string text;
    std::string message;  // after "FILE:"
  };
  const Case cases[] = {
      {"machine = \"cga\"\nmachine = \"ega\"",
       "2: Error while parsing key-value pair: cannot redefine existing string 'machine'"},
      {"scale = 2\nmonitor = amber", "2: Error while parsing value"},
      {"\nbogus = 1", "2: bogus: unknown key"},
      {"headless = true", "1: headless: may be given only on the command line"},
      {"mouse = \"no\"", "1: mouse: needs true or false, not a string"},
      {"scale = 1.5", "1: scale: needs a whole number, not a number with a fraction"},
      {"scale = 40", "1: scale: needs a whole number from 1 to 16, not 40"},
      {"machine = 3", "1: machine: needs a string, not a whole number"},
      {"machine = \"vga\"",
       "1: machine: unknown machine \"vga\" (cga, hercules, hercules+cga, leading-edge, ega)"},
      {"filter = \"\"", "1: filter: needs a value, not an empty string"},
      {"root = \"/nonexistent/tolva\"", "1: root: /nonexistent/tolva is not a folder"},
      {"read-only = [\"C\", 4]", "1: read-only: needs a drive letter or a list of them, not a whole number"},
      {"scale = 2\nread-only = [\"C\", \"q:\"]\n[drives]\nD = \"~/dos/games\"",
       "2: read-only: Q: no such drive (C:, one in [drives] or one given with --drive)"},
      {"drives = \"D\"", "1: drives: needs a table of drive letters and folders, not a string"},
      {"[drives]\nD = \"~/dos/games\"\nDD = \"~/dos\"", "3: drives.DD: needs a drive letter as its name"},
      {"[drives]\nE = \"~/nothing\"", "2: drives.E: " + (home() / "nothing").string() + " is not a folder"},
      {"[drives]\nE = 5", "2: drives.E: needs a folder name, not a whole number"},
      {"printer-file = \"p\"\nprinter-command = \"lpr\"",
       "2: printer-command: cannot be used together with printer-file"},
      {"[window]\nscale = 2", "1: window: unknown key"},
  };
  // Only the beginning is compared, because the TOML parser's own messages go on after the part
  // given in the table.
  for (const Case& c : cases) EXPECT_EQ(error(c.text).substr(0, c.message.size()), c.message) << c.text;
}

TEST_F(ConfigFile, TheCommandLineWinsAndAddsDrivesAndLetters) {
  fs::path games = home() / "dos" / "games";
  // A command-line value replaces the file's single values, while drives and read-only letters are
  // merged. Here D moves from the games folder to /tmp, E is added, and scale stays 2 because no
  // argument names it.
  Options o = read(
      "machine = \"ega\"\nprinter-file = \"/tmp/p\"\nread-only = \"D\"\nscale = 2\n[drives]\nD = "
      "\"~/dos/games\"",
      {"--machine", "cga", "--printer-command", "lpr", "--read-only", "E", "--drive", "E=/", "--drive",
       "D=/tmp"});
  EXPECT_EQ(o.machine, pc::MachineKind::cga);
  EXPECT_EQ(o.printer_command, std::vector<std::string>{"lpr"});
  // The two printer options exclude each other within one source, but across sources the command
  // line's printer-command drops the file's printer-file instead of being refused.
  EXPECT_FALSE(o.printer_file);
  EXPECT_EQ(o.read_only, (std::vector<char>{'D', 'E'}));
  EXPECT_EQ(o.window.scale, 2);
  EXPECT_EQ(o.drives, (std::vector<std::pair<char, fs::path>>{{'D', "/tmp"}, {'E', "/"}}));
}

TEST_F(ConfigFile, AReadOnlyLetterMayNameADriveTheCommandLineGives) {
  // No [drives] table mentions E, so the letter can only be judged once the command line's drives
  // have been added.
  Options o = read("read-only = \"E\"", {"--drive", "E=/"});
  EXPECT_EQ(o.read_only, std::vector<char>{'E'});
}

TEST_F(ConfigFile, ConfigNamesAnotherFileAndNoConfigReadsNone) {
  os::write_host_file(dir_.path() / "other.toml", "machine = \"hercules\"\n");
  // Called only to write the default file; the options it returns are not used.
  read("machine = \"ega\"");
  EXPECT_EQ(read_options({}, file()).machine, pc::MachineKind::ega);
  EXPECT_EQ(read_options({"--config", (dir_.path() / "other.toml").string()}, file()).machine,
            pc::MachineKind::hercules);
  // With the file skipped, the machine falls back to the default, cga, and not to the file's ega.
  EXPECT_EQ(read_options({"--no-config"}, file()).machine, pc::MachineKind::cga);
  // A default file that is not there is no error; one named by --config is.
  EXPECT_EQ(read_options({}, dir_.path() / "none.toml").machine, pc::MachineKind::cga);
  EXPECT_THROW(read_options({"--config", (dir_.path() / "none.toml").string()}, file()), ConfigError);
  // A folder given as the file is refused in the same way as a missing one.
  EXPECT_THROW(read_options({"--config", dir_.path().string()}, file()), ConfigError);
  // Help needs no good file.
  os::write_host_file(file(), "bogus = 1");
  EXPECT_TRUE(read_options({"--help"}, file()).help);
}

TEST_F(ConfigFile, TheFileLivesUnderXdgConfigHomeOrDotConfig) {
  {
    // The inner block puts the variable back before the second value is set.
    ScopedEnv xdg("XDG_CONFIG_HOME", "/somewhere/conf");
    EXPECT_EQ(default_config_file(), fs::path("/somewhere/conf/tolva/tolva.toml"));
  }
  // A relative value is passed over, and the file is looked for under HOME's .config.
  ScopedEnv relative("XDG_CONFIG_HOME", "relative/conf");
  EXPECT_EQ(default_config_file(), home() / ".config" / "tolva" / "tolva.toml");
}

// The README shows the example file word for word, and the example is a good file.
TEST_F(ConfigFile, TheExampleInTheReadmeIsTheExampleFileAndReads) {
  std::string example = os::read_host_file(fs::path(TOLVA_SOURCE_DIR) / "app" / "tolva.example.toml");
  // An empty text would be found in any README, so the comparison below would prove nothing.
  ASSERT_FALSE(example.empty());
  std::string indented;
  std::istringstream lines(example);
  // Rebuilds the example as a Markdown code block: four blanks before each line, none on empty
  // lines, so the README has to be indented in exactly this way.
  for (std::string line; std::getline(lines, line);) indented += (line.empty() ? "" : "    ") + line + "\n";
  EXPECT_NE(os::read_host_file(fs::path(TOLVA_SOURCE_DIR) / "README.md").find(indented), std::string::npos);

  // The example names these folders under ~/, and reading it would fail if they did not exist.
  for (const char* folder : {"dos/c", "dos/floppy"}) fs::create_directories(home() / folder);
  Options o = read(example);
  EXPECT_EQ(o.root, home() / "dos" / "c");
  EXPECT_EQ(o.machine, pc::MachineKind::hercules_cga);
  EXPECT_EQ(o.drives.size(), 2u);
  EXPECT_EQ(o.window.monitor, MonitorTint::amber);
}

}  // namespace
