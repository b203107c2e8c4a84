// platform/host for a page: a browser starts no process, so host programs, host links and DOS
// binaries say so on the text screen and end, and whatever ran them (the launch batch file)
// goes on. The web build links this and HOSTLINK (which only writes a file) in place of
// platform/host.
#include "platform/dos/kernel.h"
#include "platform/host/foreign_runner.h"

namespace host {

dos::ForeignRunner foreign_runner(HostOptions) {
  return [](const dos::ProgramStart& start, const dos::ForeignProgram& program) -> int {
    bool dos = program.kind == dos::ForeignKind::dos_binary || program.kind == dos::ForeignKind::dos_link;
    start.dos.write(dos::kStderr, dos ? "DOS programs cannot run in a web page\r\n"
                                      : "Host programs cannot run in a web page\r\n");
    return 1;
  };
}

}  // namespace host
