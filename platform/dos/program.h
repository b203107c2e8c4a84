#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace pc {
class Machine;
}

namespace dos {

class Kernel;

// What a started program is handed.
struct ProgramStart {
  Kernel& dos;
  pc::Machine& machine;
  std::string path;  // full DOS name of the file that was run, e.g. "C:\TOLVACGA\DESKTOP.EXE"
  std::string tail;  // the command tail as DOS passes it: what followed the name, leading blank kept
};

// A program built into tolva. A fresh instance is made for every start and holds the
// program's whole state; run() returns the exit code (or the program ends through
// Kernel::exit, which unwinds to the loader).
class Program {
 public:
  virtual ~Program() = default;
  virtual int run() = 0;
};

using ProgramFactory = std::function<std::unique_ptr<Program>(const ProgramStart&)>;

// The built-in programs by name ("desktop", "command", ...). A program stub in the
// installation names one of these.
class ProgramTable {
 public:
  void add(std::string name, ProgramFactory factory);
  const ProgramFactory* find(std::string_view name) const;

 private:
  std::map<std::string, ProgramFactory, std::less<>> programs_;
};

// The first bytes of a program stub file; the program's name follows on the same line.
inline constexpr std::string_view kStubMagic = "TOLVA-PROGRAM ";
// The first bytes of a host link: a host command and its first arguments follow on the line.
inline constexpr std::string_view kHostLinkMagic = "TOLVA-HOST ";
// The marker of a DOS link: a DOS program and its first arguments follow on the line, its DOSBox
// settings on the lines below.
inline constexpr std::string_view kDosLinkMagic = "TOLVA-DOSBOX";

}  // namespace dos
