#include "platform/dos/kernel.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/dos/kernel_state.h"
#include "platform/dos/leftovers.h"
#include "platform/pc/machine.h"
#include "platform/pc/printer.h"

namespace dos {

uint64_t Kernel::change_stamp() const { return impl_->changes + machine_.idle_points(); }

Kernel::Impl::Impl(Kernel& k, pc::Machine& m)
    : kernel(k), machine(m), memory(m.memory(), kFirstMcb, kMemoryEnd) {}

Kernel::Kernel(pc::Machine& machine, const ProgramTable& programs)
    : machine_(machine), programs_(programs), impl_(std::make_unique<Impl>(*this, machine)) {
  Impl& k = *impl_;
  k.memory.reset();
  // DOS itself is the first process: the parent of whatever is started, holding the
  // environment the boot sets up and the standard handles.
  auto dos = std::make_unique<Process>();
  dos->name = "DOS";
  // The owner is the block's own segment, known only after allocation, so 0xFFFF holds the place
  // until set_owner; 0 would mean a free block.
  dos->psp = k.memory.allocate(kPspParagraphs, 0xFFFF, dos->name);
  k.memory.set_owner(dos->psp, dos->psp, dos->name);
  k.processes.push_back(std::move(dos));
  Process& p = k.current();
  k.write_psp(p, p.psp, "");
  k.write_environment(p, {});
  // Order matters: CON and its two duplicates must become kStdin, kStdout and kStderr (0, 1, 2).
  int con = k.add_file(std::make_unique<OpenFile>(k.open_device("CON", Access::read_write)));
  duplicate(con);
  duplicate(con);
  k.add_file(std::make_unique<OpenFile>(k.open_device("AUX", Access::read_write)));
  k.add_file(std::make_unique<OpenFile>(k.open_device("PRN", Access::write)));
}

Kernel::~Kernel() {
  Impl& k = *impl_;
  k.residents.clear();
  k.flush_pending();  // a file left open for writing keeps what was written to it
  for (auto& f : k.files) {
    if (!f) continue;
    if (f->fd >= 0) ::close(f->fd);
    if (f->replacing && !f->temp_name.empty()) {
      ::unlinkat(f->folder.get(), f->temp_name.c_str(), 0);
      leftovers::release(f->temp_name);
    }
    if (f->kind == OpenFile::Kind::printer && f->printed) machine_.printer().end_job();
  }
}

}  // namespace dos
