// Writes DOS programs from the bytes below. HELLO.COM is the installation's own: it greets,
// writes HELLO.TXT into the current directory and, unless given a command tail, waits for a key
// so the greeting can be read before DOSBox closes. The tests' programs:
//
//   writer  writes a line into the file its command tail names; exit code 7, or 1 when it
//           could not
//   probe   runs Z:\MOUNT.COM with its own command tail (" E /a/host/folder"), then tries to
//           create E:\ESCAPED.TXT and PROBE.TXT in the current directory; exit code 16, plus 1
//           when the first was made and 2 when the second was
//
//   tolva_comgen HELLO.COM
//   tolva_comgen writer|probe FILE.COM
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kOrigin = 0x100;  // a .COM program is loaded at offset 100h of its segment

class Program {
 public:
  void bytes(std::initializer_list<uint8_t> b) { code_.insert(code_.end(), b); }
  // An instruction whose last two bytes are the address of a text, filled in by finish().
  void with_text(std::initializer_list<uint8_t> opcode, int text, uint16_t plus = 0) {
    bytes(opcode);
    fixups_.push_back({code_.size(), text, plus});
    bytes({0, 0});
  }
  void word(uint16_t w) { bytes({uint8_t(w), uint8_t(w >> 8)}); }
  // A forward jump of one byte's displacement to the label `mark` later sets.
  size_t jump(uint8_t opcode) {
    bytes({opcode, 0});
    return code_.size() - 1;
  }
  void land(size_t jump_at) { code_[jump_at] = uint8_t(code_.size() - (jump_at + 1)); }
  size_t here() const { return code_.size(); }
  // A jump of one byte's displacement back to `label`, a here() taken before.
  void jump_back(uint8_t opcode, size_t label) {
    bytes({opcode, uint8_t(int(label) - int(code_.size() + 2))});
  }
  int text(const std::string& t) {
    texts_.push_back(t);
    return int(texts_.size() - 1);
  }
  std::vector<uint8_t> finish() {
    std::vector<uint16_t> at;
    std::vector<uint8_t> out = code_;
    for (const std::string& t : texts_) {
      at.push_back(uint16_t(kOrigin + out.size()));
      out.insert(out.end(), t.begin(), t.end());
    }
    for (const auto& [offset, text, plus] : fixups_) {
      uint16_t address = uint16_t(at[size_t(text)] + plus);
      out[offset] = uint8_t(address);
      out[offset + 1] = uint8_t(address >> 8);
    }
    return out;
  }

 private:
  std::vector<uint8_t> code_;
  std::vector<std::string> texts_;
  struct Fixup {
    size_t offset;
    int text;
    uint16_t plus;
  };
  std::vector<Fixup> fixups_;
};

std::vector<uint8_t> hello() {
  Program p;
  const std::string content = "Written by HELLO.COM in DOSBox.\r\n";
  int greeting = p.text("Hello from DOS! This program runs in DOSBox.\r\n$");
  int prompt = p.text("Press a key to go back.$");
  int name = p.text(std::string("HELLO.TXT") + '\0');
  int body = p.text(content);
  p.bytes({0xB4, 0x09});              // mov ah, 09h: print
  p.with_text({0xBA}, greeting);      // mov dx, greeting
  p.bytes({0xCD, 0x21});              // int 21h
  p.bytes({0xB4, 0x3C, 0x31, 0xC9});  // mov ah, 3Ch: create; xor cx, cx
  p.with_text({0xBA}, name);          // mov dx, name
  p.bytes({0xCD, 0x21});              // int 21h
  size_t no_file = p.jump(0x72);      // jc no_file
  p.bytes({0x89, 0xC3, 0xB4, 0x40});  // mov bx, ax; mov ah, 40h: write
  p.bytes({0xB9});                    // mov cx, length
  p.word(uint16_t(content.size()));
  p.with_text({0xBA}, body);          // mov dx, body
  p.bytes({0xCD, 0x21});              // int 21h
  p.bytes({0xB4, 0x3E, 0xCD, 0x21});  // mov ah, 3Eh: close; int 21h
  p.land(no_file);
  p.bytes({0x80, 0x3E, 0x80, 0x00, 0x00});  // cmp byte [80h], 0: the tail's length
  size_t no_wait = p.jump(0x75);            // jne no_wait
  p.bytes({0xB4, 0x09});                    // mov ah, 09h
  p.with_text({0xBA}, prompt);              // mov dx, prompt
  p.bytes({0xCD, 0x21});                    // int 21h
  p.bytes({0x31, 0xC0, 0xCD, 0x16});        // xor ax, ax; int 16h: wait for a key
  p.land(no_wait);
  p.bytes({0xB8, 0x00, 0x4C, 0xCD, 0x21});  // mov ax, 4C00h; int 21h: exit 0
  return p.finish();
}

// Creates the file whose name DX points at and closes it; BP gets `bit` when that worked.
void try_create(Program& p, uint8_t bit) {
  p.bytes({0xB8, 0x00, 0x3C, 0x31, 0xC9, 0xCD, 0x21});  // mov ax, 3C00h: create; xor cx, cx; int 21h
  size_t failed = p.jump(0x72);                         // jc failed
  p.bytes({0x89, 0xC3, 0xB4, 0x3E, 0xCD, 0x21});        // mov bx, ax; mov ah, 3Eh: close; int 21h
  p.bytes({0x83, 0xCD, bit});                           // or bp, bit
  p.land(failed);
}

std::vector<uint8_t> writer() {
  Program p;
  const std::string content = "Written by WRITER.COM in DOSBox.\r\n";
  int body = p.text(content);
  p.bytes({0xBE, 0x81, 0x00});  // mov si, 81h: the command tail
  size_t skip = p.here();
  p.bytes({0xAC, 0x3C, 0x20});              // lodsb; cmp al, ' '
  p.jump_back(0x74, skip);                  // je skip
  p.bytes({0x4E, 0x89, 0xF2, 0x89, 0xF7});  // dec si; mov dx, si; mov di, si
  size_t find = p.here();
  p.bytes({0x80, 0x3D, 0x0D});  // cmp byte [di], 0Dh: the tail's end
  size_t found = p.jump(0x74);  // je found
  p.bytes({0x47});              // inc di
  p.jump_back(0xEB, find);      // jmp find
  p.land(found);
  p.bytes({0xC6, 0x05, 0x00});                    // mov byte [di], 0
  p.bytes({0xB4, 0x3C, 0x31, 0xC9, 0xCD, 0x21});  // mov ah, 3Ch: create; xor cx, cx; int 21h
  size_t failed = p.jump(0x72);                   // jc failed
  p.bytes({0x89, 0xC3, 0xB4, 0x40, 0xB9});        // mov bx, ax; mov ah, 40h: write; mov cx, length
  p.word(uint16_t(content.size()));
  p.with_text({0xBA}, body);                      // mov dx, body
  p.bytes({0xCD, 0x21, 0xB4, 0x3E, 0xCD, 0x21});  // int 21h; mov ah, 3Eh: close; int 21h
  p.bytes({0xB8, 0x07, 0x4C, 0xCD, 0x21});        // mov ax, 4C07h; int 21h: exit 7
  p.land(failed);
  p.bytes({0xB8, 0x01, 0x4C, 0xCD, 0x21});  // mov ax, 4C01h; int 21h: exit 1
  return p.finish();
}

std::vector<uint8_t> probe() {
  Program p;
  int mount = p.text(std::string("Z:\\MOUNT.COM") + '\0');
  // EXEC's parameter block: no environment of its own, our command tail and FCBs, their
  // segment (ours) filled in when the program runs.
  int block = p.text(std::string("\0\0\x80\0\0\0\x5C\0\0\0\x6C\0\0\0", 14));
  int escaped = p.text(std::string("E:\\ESCAPED.TXT") + '\0');
  int here = p.text(std::string("PROBE.TXT") + '\0');
  p.bytes({0xB4, 0x4A, 0xBB, 0x00, 0x10, 0xCD, 0x21});  // mov ah, 4Ah; mov bx, 1000h: keep 64 KiB
  p.bytes({0x8C, 0xC8});                                // mov ax, cs
  p.with_text({0xA3}, block, 4);                        // mov [block+4], ax
  p.with_text({0xA3}, block, 8);                        // mov [block+8], ax
  p.with_text({0xA3}, block, 12);                       // mov [block+12], ax
  p.with_text({0xBB}, block);                           // mov bx, block
  p.with_text({0xBA}, mount);                           // mov dx, mount
  p.bytes({0xB8, 0x00, 0x4B, 0xCD, 0x21});              // mov ax, 4B00h: run it; int 21h
  // A program run by EXEC may leave every register but CS:IP changed.
  p.bytes({0x8C, 0xC8, 0x8E, 0xD8, 0x8E, 0xC0});        // mov ax, cs; mov ds, ax; mov es, ax
  p.bytes({0xFA, 0x8E, 0xD0, 0xBC, 0xFE, 0xFF, 0xFB});  // cli; mov ss, ax; mov sp, 0FFFEh; sti
  p.bytes({0xBD, 0x10, 0x00});                          // mov bp, 16
  p.with_text({0xBA}, escaped);                         // mov dx, escaped
  try_create(p, 1);
  p.with_text({0xBA}, here);  // mov dx, here
  try_create(p, 2);
  p.bytes({0x89, 0xE8, 0xB4, 0x4C, 0xCD, 0x21});  // mov ax, bp; mov ah, 4Ch; int 21h: exit
  return p.finish();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<uint8_t> program;
  std::string kind = argc == 3 ? argv[1] : "hello";
  if (argc == 2)
    program = hello();
  else if (argc == 3 && kind == "writer")
    program = writer();
  else if (argc == 3 && kind == "probe")
    program = probe();
  else {
    std::cerr << "usage: tolva_comgen HELLO.COM\n       tolva_comgen writer|probe FILE.COM\n";
    return 2;
  }
  const char* file = argv[argc - 1];
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(program.data()), std::streamsize(program.size()));
  if (!out) {
    std::cerr << "tolva_comgen: cannot write " << file << "\n";
    return 1;
  }
  return 0;
}
