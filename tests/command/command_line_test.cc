/*
 * Feeds fixed strings to the command interpreter's text functions and compares the pieces they
 * return, with no DOS machine or host file behind them. What the functions would otherwise take
 * from outside is supplied by the tests: file bytes and batch values come through lambdas, the
 * prompt's drive and date through a plain struct. Most tests are tables of an input and its
 * expected parts.
 */
#include "platform/command/command_line.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/command/batch_reader.h"
#include "platform/command/file_names.h"
#include "platform/command/prompt.h"

namespace {

using command::CommandWord;

// The first word is read two ways. As an internal name it is the run of letters, in upper case; as
// a program it runs on to a blank or a slash. So "cd\tolvacga" is CD with "\tolvacga" behind it,
// and also a program path of its own with an empty tail.
TEST(CommandLine, FirstWordAsInternalNameAndAsProgram) {
  struct Case {
    const char* line;
    const char* name;
    bool internal;
    // What follows the letters decides whether the name counts as internal: DIR before "/w" does,
    // DIR before "2" or ".exe" does not.
    const char* after_name;
    const char* program;
    const char* tail;
  };
  const Case cases[] = {
      {"cd\\tolvacga", "CD", true, "\\tolvacga", "cd\\tolvacga", ""},
      {"cd..", "CD", true, "..", "cd..", ""},
      {"  cd  plf ", "CD", true, "  plf ", "cd", "  plf "},
      {"echo.", "ECHO", true, ".", "echo.", ""},
      {"echo.hello", "ECHO", true, ".hello", "echo.hello", ""},
      {"echo:", "ECHO", true, ":", "echo:", ""},
      {"cd:", "CD", false, ":", "cd:", ""},
      {"dir/w", "DIR", true, "/w", "dir", "/w"},
      {"dir.exe", "DIR", false, ".exe", "dir.exe", ""},
      {"dir2", "DIR", false, "2", "dir2", ""},
      {"\\tolvacga\\iconscan", "", false, "\\tolvacga\\iconscan", "\\tolvacga\\iconscan", ""},
      {"cgaemu /E", "CGAEMU", true, " /E", "cgaemu", " /E"},
      {"c:x", "C", false, ":x", "c:x", ""},
      {";copy a,b", "COPY", true, " a,b", "copy", " a,b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CommandWord w = command::split_command(c.line);
    EXPECT_EQ(w.name, c.name);
    // ECHO takes text: a dot or colon may end its name.
    EXPECT_EQ(command::names_internal(w, w.name == "ECHO" ? command::NameEnd::text : command::NameEnd::word),
              c.internal);
    EXPECT_EQ(w.after_name, c.after_name);
    EXPECT_EQ(w.program, c.program);
    EXPECT_EQ(w.tail, c.tail);
    EXPECT_FALSE(w.drive);
  }
  // A drive change is a letter and a colon with nothing but blanks around them; the letter comes
  // back in upper case. In "c:\x" a path follows, so no drive is set.
  EXPECT_EQ(command::split_command("c:").drive, 'C');
  EXPECT_EQ(command::split_command(" d:  ").drive, 'D');
  EXPECT_FALSE(command::split_command("c:\\x").drive);
  EXPECT_FALSE(command::names_internal(command::split_command("d:")));
}

// Each sign goes out together with its file name, while the blanks around them stay. "sort <
// in.txt >> out.txt" therefore leaves two blanks after "sort", and of two outputs the later one
// wins.
TEST(CommandLine, RedirectionsComeOutOfTheLine) {
  struct Case {
    const char* line;
    const char* text;
    const char* input;
    const char* output;
    bool append;
    // False when a sign has no file name after it.
    bool valid;
  };
  const Case cases[] = {
      {"copy x prn: >nul", "copy x prn: ", "", "nul", false, true},
      {"echo a>b", "echo a", "", "b", false, true},
      {"sort < in.txt >> out.txt", "sort  ", "in.txt", "out.txt", true, true},
      {"dir >a >b", "dir  ", "", "b", false, true},
      {"echo x >", "echo x ", "", "", false, false},
      {"echo x <", "echo x ", "", "", false, false},
      {"type a>b<c", "type a", "c", "b", false, true},
      // Quoted signs are text; the quotes pair up, and one left open runs to the end.
      {"echo \"a > b\" > c", "echo \"a > b\" ", "", "c", false, true},
      {"echo \"<\" x \"> y", "echo \"<\" x \"> y", "", "", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    command::RedirectedLine r = command::take_redirections(c.line);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.redirection.input, c.input);
    EXPECT_EQ(r.redirection.output, c.output);
    EXPECT_EQ(r.redirection.append, c.append);
    EXPECT_EQ(r.valid, c.valid);
  }
  EXPECT_EQ(command::split_pipes("a | b|c"), (std::vector<std::string>{"a ", " b", "c"}));
  EXPECT_EQ(command::split_pipes("echo \"a|b\" | c"), (std::vector<std::string>{"echo \"a|b\" ", " c"}));
  // Blanks, commas, semicolons, equals signs and tabs all separate words, and a run of them makes
  // no empty word.
  EXPECT_EQ(command::split_words(" a,b;;c=d\te "), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

// In "%X%%X%" the two middle signs close one name and open the next, giving 11, while "100%%"
// yields a single sign. A percent sign without a partner disappears.
TEST(CommandLine, BatchLineExpansion) {
  std::vector<std::string> params = {"TEST", "one", "two"};
  std::map<std::string, std::string> env = {{"PATH", "C:\\"}, {"X", "1"}};
  // Numbers past the last parameter give empty text, which turns [%3] into [].
  auto parameter = [&](int n) { return size_t(n) < params.size() ? params[size_t(n)] : std::string(); };
  auto variable = [&](std::string_view name) -> std::optional<std::string> {
    // The map's keys are in upper case, so the name must be raised before %path% can find PATH.
    auto it = env.find(command::upper(name));
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
  const std::pair<const char*, const char*> cases[] = {
      {"echo %0 %1 %2 [%3]", "echo TEST one two []"},
      {"path %path%;D:\\", "path C:\\;D:\\"},
      {"echo 100%%", "echo 100%"},
      {"echo %nothing%end", "echo end"},
      {"echo 50% off", "echo 50 off"},
      {"echo %X%%X%", "echo 11"},
      {"echo %", "echo "},
  };
  for (auto [in, out] : cases) EXPECT_EQ(command::expand_batch_line(in, parameter, variable), out) << in;
}

// The line of 200 characters is cut to 127 and its other 73 are skipped, not returned as a further
// line. Ctrl-Z ends the file, so "hidden" is not read.
TEST(BatchReader, LinesEndsLimitsAndTheEndOfFile) {
  std::string file = "echo off\r\nunix\nmac\rlast";
  file += "\r\n" + std::string(200, 'x') +
          "\r\nafter\x1a"
          "hidden\r\n";
  // Holds the string by reference, so the later assignment to file changes what it reads. At or
  // past the end it returns 0.
  auto read_at = [&](uint64_t at, std::span<uint8_t> out) {
    size_t n = at >= file.size() ? 0 : std::min(out.size(), size_t(file.size() - at));
    std::copy_n(file.begin() + std::ptrdiff_t(at), n, out.begin());
    return n;
  };
  std::vector<std::string> lines;
  uint64_t at = 0;
  while (auto line = command::read_batch_line(read_at, at)) {
    // Without progress the loop would not end, so a failure here leaves the test at once.
    ASSERT_GT(line->next, at);
    lines.push_back(line->text);
    at = line->next;
  }
  EXPECT_EQ(lines,
            (std::vector<std::string>{"echo off", "unix", "mac", "last", std::string(127, 'x'), "after"}));
  // An empty line is a line; an empty file has none.
  file = "\r\n\r\n";
  EXPECT_EQ(command::read_batch_line(read_at, 0)->text, "");
  EXPECT_EQ(command::read_batch_line(read_at, 2)->next, 4u);
  EXPECT_FALSE(command::read_batch_line(read_at, 4));

  // Case does not matter, nor does a colon on the wanted name, but the line itself must have one.
  EXPECT_TRUE(command::is_label(":LOOP", "loop"));
  EXPECT_TRUE(command::is_label("  :start here", ":START"));
  EXPECT_TRUE(command::is_label(":abcdefghij", "abcdefgh"));  // eight characters count
  EXPECT_FALSE(command::is_label("loop", "loop"));
  EXPECT_FALSE(command::is_label(":loop2", "loop"));
}

TEST(Prompt, DollarCodes) {
  command::PromptFacts f;
  f.drive = 'C';
  f.directory = "\\TOLVACGA";
  f.hours = 9;
  f.minutes = 5;
  f.seconds = 3;
  f.hundredths = 7;
  f.year = 1991;
  f.month = 3;
  f.day = 5;
  f.version = "V";
  EXPECT_EQ(command::expand_prompt("$P$G", f), "C:\\TOLVACGA>");
  EXPECT_EQ(command::expand_prompt("$n$g", f), "C>");
  // The hour is padded with a blank, the other parts with zeros. No weekday is set above, so Tue
  // has to follow from the date.
  EXPECT_EQ(command::expand_prompt("$t $d", f), " 9:05:03.07 Tue 03-05-1991");
  // The unknown code $x and the lone sign at the end print nothing.
  EXPECT_EQ(command::expand_prompt("$$$q$l$b$_$v$x$", f), "$=<|\r\nV");
}

TEST(FileNames, TemplatesAndParts) {
  EXPECT_EQ(command::apply_template("REPORT.TXT", "*.bak"), "REPORT.BAK");
  // The question mark keeps R, X replaces E and the star copies PORT; with no dot in the template
  // the extension is dropped.
  EXPECT_EQ(command::apply_template("REPORT.TXT", "?X*"), "RXPORT");
  EXPECT_EQ(command::apply_template("A.TXT", "B??.*"), "B.TXT");
  EXPECT_EQ(command::apply_template("LETTER", "*.DOC"), "LETTER.DOC");
  // The directory part keeps its closing backslash or colon, so both parts joined give the path
  // again.
  auto parts = command::split_last("c:\\x\\*.txt");
  EXPECT_EQ(parts.directory, "c:\\x\\");
  EXPECT_EQ(parts.last, "*.txt");
  EXPECT_EQ(command::split_last("d:y").directory, "d:");
  EXPECT_EQ(command::split_last("y").directory, "");
}

}  // namespace
