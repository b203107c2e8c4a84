/*
 * Runs a DOS link: reads it through the kernel, has read_dos_link parse it, then checks its
 * program, folder and mounts against the machine's drives and fills a DosboxRun for run_in_dosbox.
 * The lambda full must come first for a name, since is_file, is_folder and the drive checks work
 * on the full name it returns. A line that fails a check ends the run with an error naming that
 * line, before DOSBox is started. Host paths are asked of the kernel only for mounts that have
 * passed.
 */
#include <set>
#include <utility>

#include "platform/dos/error.h"
#include "platform/dos/kernel.h"
#include "platform/host/dos_binary.h"
#include "platform/host/dos_link.h"

namespace fs = std::filesystem;

namespace host {

namespace {

// A file of the kernel's, open while it is read.
class OpenFile {
 public:
  OpenFile(dos::Kernel& dos, std::string_view name) : dos_(dos), handle_(dos.open(name, dos::Access::read)) {}
  ~OpenFile() {
    // An exception leaving a destructor would end the whole process, so a failed close is dropped
    // here.
    try {
      dos_.close(handle_);
    } catch (const dos::Error&) {
    }
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  std::string read(size_t limit) {
    std::string out(limit, '\0');
    size_t got = 0, n = 0;
    // One read may give fewer bytes than asked for, so reading goes on until the limit or the end
    // of the file.
    while (got < limit &&
           (n = dos_.read(handle_,
                          std::span<uint8_t>(reinterpret_cast<uint8_t*>(out.data()) + got, limit - got))) > 0)
      got += n;
    out.resize(got);
    return out;
  }

 private:
  dos::Kernel& dos_;
  int handle_;
};

}  // namespace

int run_dos_link(const dos::ProgramStart& start, const std::optional<fs::path>& dosbox) {
  dos::Kernel& dos = start.dos;
  std::string link_name = start.path.substr(start.path.find_last_of('\\') + 1);
  std::string text;
  {
    OpenFile file(dos, start.path);
    // The one byte over the limit is what tells a link that is too long from one that just fits.
    text = file.read(kDosLinkLimit + 1);
  }
  if (text.size() > kDosLinkLimit)
    throw dos::Error(dos::Err::bad_file_name, "The DOS link " + link_name + " is longer than " +
                                                  std::to_string(kDosLinkLimit) + " bytes");
  DosLink link = read_dos_link(text, link_name);

  std::string link_folder = start.path.substr(0, start.path.find_last_of('\\'));
  // A name without a drive is on the link's own drive; one without a folder, in the link's folder.
  auto full = [&](const std::string& name, int line) {
    std::string n = name;
    // For the link C:\GAMES\PLAY.EXE, \DOOM\DOOM.EXE becomes C:\DOOM\DOOM.EXE and DOOM.EXE becomes
    // C:\GAMES\DOOM.EXE. For a link in the root, link_folder is just C: and the added backslash
    // completes the path.
    if (!(n.size() >= 2 && n[1] == ':'))
      n = n.starts_with("\\") ? link_folder.substr(0, 2) + n : link_folder + "\\" + n;
    try {
      return dos.full_name(n);
    } catch (const dos::Error&) {
      refuse_link_line(link_name, line, name + " is not on a drive of this machine");
    }
  };
  auto is_folder = [&](const std::string& name) {
    if (name.size() == 3 && name.ends_with(":\\")) return dos.drive_exists(name[0]);
    try {
      return (dos.attributes(name) & dos::attr::directory) != 0;
    } catch (const dos::Error&) {
      return false;
    }
  };
  auto is_file = [&](const std::string& name) {
    return dos.exists(name) && !is_folder(name) && !dos.is_device_name(name);
  };

  DosboxRun run;
  run.program = full(link.program, 1);
  if (!is_file(run.program)) refuse_link_line(link_name, 1, run.program + " is not there");
  if (!(run.program.ends_with(".EXE") || run.program.ends_with(".COM") || run.program.ends_with(".BAT")))
    refuse_link_line(link_name, 1, run.program + " is no DOS program (.EXE, .COM or .BAT)");
  {
    OpenFile file(dos, run.program);
    // A DOS link's own marker starts this way too, so a link cannot name another link as its
    // program.
    if (file.read(6) == "TOLVA-")
      refuse_link_line(link_name, 1, run.program + " runs in this machine, not in DOSBox");
  }
  // No blank is put between the two, as the typed tail brings its own: `-a` and ` -b` give ` -a
  // -b`.
  run.tail = link.arguments.empty() ? start.tail : " " + link.arguments + start.tail;
  run.settings = link.settings;
  run.autoexec = link.autoexec;
  run.folder = run.program.substr(0, run.program.find_last_of('\\'));
  // In DOS, C: alone means the current folder of that drive, so the root needs its backslash.
  if (run.folder.size() == 2) run.folder += "\\";
  if (!link.folder.empty()) {
    run.folder = full(link.folder, link.folder_line);
    if (!is_folder(run.folder)) refuse_link_line(link_name, link.folder_line, run.folder + " is no folder");
  }
  std::set<char> letters;
  for (const DosLinkMount& m : link.mounts) {
    if (dos.drive_exists(m.letter))
      refuse_link_line(link_name, m.line, std::string(1, m.letter) + ": is a drive of the machine already");
    if (!letters.insert(m.letter).second)
      refuse_link_line(link_name, m.line, std::string(1, m.letter) + ": is mounted twice");
    DosboxMount mount{m.letter, {}, m.image, m.type};
    for (const std::string& name : m.names) {
      std::string n = full(name, m.line);
      if (m.image ? !is_file(n) : !is_folder(n))
        refuse_link_line(link_name, m.line,
                         n + (m.image ? " is no image file on a drive of this machine"
                                      : " is no folder on a drive of this machine"));
      bool read_only = dos.drive_read_only(n[0]);
      if (read_only && m.image && m.type == "floppy")
        refuse_link_line(
            link_name, m.line,
            n + " is on write-protected drive " + n.substr(0, 2) + " and DOSBox would write into it");
      // DOSBox does not write to a cdrom mount, so a folder on a write-protected drive gets that
      // type whatever the link asked for.
      if (read_only && !m.image) mount.type = "cdrom";
      mount.host_paths.push_back(dos.host_path(n));
    }
    run.mounts.push_back(std::move(mount));
  }
  return run_in_dosbox(start, run, dosbox);
}

}  // namespace host
