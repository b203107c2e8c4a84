#include "cgaemu/cgaemu.h"

#include "cgaemu/resident_layout.h"
#include "platform/dos/kernel.h"
#include "platform/pc/bda.h"
#include "platform/pc/bios_numbers.h"
#include "platform/pc/hercules.h"
#include "platform/pc/machine.h"

namespace cgaemu {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kCrLfLf = "\r\n\n";
constexpr char kEndOfText = '\x1A';

// The usage text; "/?" starts at the empty line before the heading.
constexpr std::string_view kUsage =
    "Read the accompanying CGAEMU.DOC file for instructions.\r\n\n"
    "    *** Improper use can cause display damage! ***\r\n\n";
constexpr std::string_view kUsageFromHeading =
    "\r\n"
    "                  *** USAGE ***\r\n\n"
    "/C - Installs in / changes to CGA mode\r\n"
    "/M - Installs in / changes to MONO mode\r\n"
    "/E - Installs in / changes to EMULATION mode\r\n"
    "/H - Indicates a Hercules compatible CGA (caution)\r\n"
    "/L - Indicates Leading Edge Model D\r\n"
    "/U - Uninstall\r\n"
    "... Use /H or /L in addition to desired mode on installation only ...\r\n\n"
    "\x1A";

constexpr uint8_t kProbe = 0x55, kSecondProbe = 0xAA;
constexpr uint32_t kColourMemory = 0xB8000, kMonoMemory = 0xB0000;
constexpr uint8_t kPageOff = pc::Hercules::kConfigAllowGraphics;
constexpr uint8_t kPageOn = pc::Hercules::kConfigAllowGraphics | pc::Hercules::kConfigMapSecondPage;
constexpr uint8_t kCgaText = 0x03;
constexpr uint16_t kPspEnvironment = 0x2C;  // the segment of a program's environment block

}  // namespace

CgaEmu::CgaEmu(const dos::ProgramStart& start)
    : dos_(start.dos), machine_(start.machine), tail_(start.tail) {}

void CgaEmu::say(std::string_view text) { dos_.print(text); }

void CgaEmu::usage(bool from_heading) {
  // Written a character at a time up to the end-of-text mark, as the program does.
  std::string text =
      from_heading ? std::string(kUsageFromHeading) : std::string(kUsage) + std::string(kUsageFromHeading);
  for (char c : text) {
    if (c == kEndOfText) break;
    dos_.print(std::string_view(&c, 1));
  }
}

pc::Regs CgaEmu::query() {
  pc::Regs regs;
  regs.set_ah(kQueryFunction);
  machine_.int86(pc::bios::kVideoInterrupt, regs);
  return regs;
}

uint8_t CgaEmu::exchange(uint32_t address, uint8_t value) {
  uint8_t old = machine_.memory().read8(address);
  machine_.memory().write8(address, value);
  return old;
}

void CgaEmu::configure(uint8_t value) { machine_.ports().out(pc::Hercules::kConfigurationPort, value); }

int CgaEmu::run() {
  // The banner's last character is held back from the screen, yet it belongs to the copy in
  // resident memory that uninstall() compares in full.
  say(kBanner.substr(0, kBanner.size() - 1));
  for (char& c : tail_)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  if (tail_.empty()) {
    usage(false);
    return 0;
  }
  if (!scan_switches()) return 0;
  if (uninstall_) {
    uninstall();
    return 0;
  }
  pc::Regs answer = query();
  if (answer.cx == kVersion) {
    mode_request(true, answer.dl());
    return 0;
  }
  if (answer.cx != 0) {
    say("Incorrect Resident Version.");
    say(kCrLf);
    return 0;
  }
  Hardware found;
  if (!detect(found)) return 0;
  // The constructor hooks interrupt 10h, so the query on the next line is already answered by the
  // new resident and brings the hardware bits that /C is checked against.
  resident_ = std::make_unique<Resident>(machine_, dos_.current_psp(), found);
  mode_request(false, query().dl());
  dos_.stay_resident(kResidentParagraphs, 0);
}

bool CgaEmu::scan_switches() {
  for (size_t i = 0; i < tail_.size(); ++i) {
    if (tail_[i] != '/') continue;
    if (i + 1 >= tail_.size()) {
      say("Unexpected end of command line");
      say(kCrLf);
      return false;
    }
    // The letter is consumed with its slash, and what follows up to the next slash is skipped:
    // "/MONO" acts as /M, while "//" makes the second slash an unknown switch.
    switch (tail_[++i]) {
      case 'M':
        mono_ = true;
        break;
      case 'C':
        cga_ = true;
        break;
      case 'U':
        uninstall_ = true;
        break;
      case 'H':
      case 'L':
        hercules_cga_ = true;
        break;
      case 'E':
        emulation_ = true;
        break;
      case '?':
        usage(true);
        return false;
      default:
        say("Unknown command switch");
        say(kCrLf);
        return false;
    }
  }
  return true;
}

bool CgaEmu::detect(Hardware& found) {
  auto abort = [&](std::string_view message) {
    say(message);
    say(kCrLfLf);
    return false;
  };
  pc::Regs ega;
  ega.set_ah(pc::bios::video::kAlternateSelect);
  ega.set_bl(pc::bios::video::kEgaInformation);
  machine_.int86(pc::bios::kVideoInterrupt, ega);
  if (ega.cx != 0 || ega.dx != 0) return abort("EGA detected ... Installation aborted.");

  // Memory that keeps what was put into it answers; the byte found there goes back.
  auto answers = [&](uint32_t address) { return exchange(address, exchange(address, kProbe)) == kProbe; };
  configure(kPageOff);
  found.cga_present = answers(kColourMemory);
  if (found.cga_present && !hercules_cga_)
    return abort("CGA detected ... /H[ercules] not specified ... Installation aborted.");
  if (!answers(kMonoMemory)) return abort("Monochrome Text not found ... Installation aborted.");
  found.mono_text_present = true;
  say("Monochrome Text found ... ");

  // Does the card's second page come and go with the configuration port?
  configure(kPageOn);
  const uint8_t p = exchange(kColourMemory, kProbe);
  configure(kPageOff);
  const uint8_t q = exchange(kColourMemory, kSecondProbe);
  configure(kPageOn);
  const uint8_t r = exchange(kColourMemory, p);
  configure(kPageOff);
  std::string_view graphics_message;
  if (r == kSecondProbe) {
    // It stays: the Leading Edge's own page answered at B800 all along.
    uint16_t video = machine_.bda().equipment_word() & pc::BiosData::kEquipInitialVideoMask;
    if (video != pc::BiosData::kEquipVideoMono80)
      return abort("Leading Edge in CGA mode ... Installation aborted.");
    found.cga_present = false;
    graphics_message = "Leading Edge Graphics found.";
  } else {
    exchange(kColourMemory, q);
    if (r != kProbe) return abort("Monochrome Graphics not found ... Installation aborted.");
    graphics_message = "Monochrome Graphics found.";
  }
  found.hercules_graphics = true;
  say(graphics_message);
  say(kCrLf);
  say(found.cga_present ? "CGA detected ... /H[ercules] specified." : "CGA not detected.");
  say(kCrLfLf);
  return true;
}

void CgaEmu::mode_request(bool located, uint8_t hardware_bits) {
  say(located ? "Resident Located." : "Resident Installed.");
  say(kCrLf);
  if (cga_ && !(hardware_bits & kHasCga)) {
    say("There is no CGA available ... /C[GA] Ignored.");
    say(kCrLf);
    return;
  }
  uint8_t wanted = 0;
  if (mono_) {
    say("Now in MONO mode.");
    wanted = kMonoMode;
  } else if (cga_) {
    say("Now in CGA mode.");
    wanted = kCgaText;
  } else if (emulation_) {
    say("Now in CGA EMULATION mode.");
    wanted = kEmulatedText80;
  } else {
    say("No mode change specified ... none made.");
  }
  say(kCrLfLf);
  if (!wanted) return;
  // A refusal (carry set) is not looked at.
  pc::Regs regs;
  regs.set_ah(kSetStateFunction);
  regs.set_al(wanted);
  machine_.int86(pc::bios::kVideoInterrupt, regs);
}

void CgaEmu::uninstall() {
  auto tell = [&](std::string_view message) {
    say(message);
    say(kCrLfLf);
  };
  const pc::Regs answer = query();
  if (answer.cx == 0 && answer.dx == 0) return tell("Resident not responding ... cannot detach.");
  pc::Interrupts& ints = machine_.interrupts();
  pc::Memory& mem = machine_.memory();
  const uint16_t segment = ints.vector(pc::bios::kVideoInterrupt).segment;
  for (size_t i = 0; i < kBanner.size(); ++i)
    if (mem.read8(pc::linear(segment, uint16_t(kBannerCopy + i))) != uint8_t(kBanner[i]))
      return tell("Resident Responding ... Vector 10h Changed ... Cannot Detach.");
  if (ints.vector(pc::bios::kTimerInterrupt) != pc::FarPtr{segment, kTimerHandler})
    return tell("Resident Responding ... Vector 08h Changed ... Cannot Detach.");

  if (answer.al() > kMonoMode) {
    pc::Regs regs;
    regs.set_ah(kSetStateFunction);
    regs.set_al(kMonoMode);
    machine_.int86(pc::bios::kVideoInterrupt, regs);
  }
  ints.set_vector(pc::bios::kTimerInterrupt, mem.read_far(pc::linear(segment, kSavedTimerVector)));
  ints.set_vector(pc::bios::kVideoInterrupt, mem.read_far(pc::linear(segment, kSavedVideoVector)));
  try {
    dos_.free(mem.read16(pc::linear(segment, kPspEnvironment)));
  } catch (const dos::Error&) {
    tell("Unable to free environment.");
  }
  try {
    dos_.free(segment);
  } catch (const dos::Error&) {
    tell("Allocation error attempting to detach...system halted.");
    machine_.halt("CGAEMU could not release its memory");
  }
  // Said only now: success is not reported before the memory is back.
  tell("Emulator detached successfully.");
}

void register_program(dos::ProgramTable& programs) {
  programs.add("cgaemu", [](const dos::ProgramStart& start) { return std::make_unique<CgaEmu>(start); });
}

}  // namespace cgaemu
