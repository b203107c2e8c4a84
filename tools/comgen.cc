// Writes the installation's own DOS program, HELLO.COM, from the bytes below: it greets, writes
// HELLO.TXT into the current directory and, unless given a command tail, waits for a key so the
// greeting can be read before DOSBox closes.
//
//   tolva_comgen HELLO.COM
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
  void with_text(std::initializer_list<uint8_t> opcode, int text) {
    bytes(opcode);
    fixups_.push_back({code_.size(), text});
    bytes({0, 0});
  }
  void word(uint16_t w) { bytes({uint8_t(w), uint8_t(w >> 8)}); }
  // A forward jump of one byte's displacement to the label `mark` later sets.
  size_t jump(uint8_t opcode) {
    bytes({opcode, 0});
    return code_.size() - 1;
  }
  void land(size_t jump_at) { code_[jump_at] = uint8_t(code_.size() - (jump_at + 1)); }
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
    for (const auto& [offset, text] : fixups_) {
      out[offset] = uint8_t(at[size_t(text)]);
      out[offset + 1] = uint8_t(at[size_t(text)] >> 8);
    }
    return out;
  }

 private:
  std::vector<uint8_t> code_;
  std::vector<std::string> texts_;
  std::vector<std::pair<size_t, int>> fixups_;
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tolva_comgen HELLO.COM\n";
    return 2;
  }
  std::vector<uint8_t> program = hello();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(program.data()), std::streamsize(program.size()));
  if (!out) {
    std::cerr << "tolva_comgen: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
