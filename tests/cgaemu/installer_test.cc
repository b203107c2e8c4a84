/*
 * Runs CGAEMU's command line on simulated machines and compares its printed text byte for byte,
 * along with the state it leaves behind: the answer to interrupt 10h function BFh, the video and
 * timer vectors, and DOS's memory blocks. Each test builds its own EmulatorMachine, whose run()
 * captures standard output. Runs on one machine share its state, so a test of a second run or of
 * /U first installs with /E or plants a resident part by hand. The fixture hooks the video vector
 * before the emulator does, so hook_at, not the BIOS address, is what uninstalling has to bring
 * back.
 */
#include <gtest/gtest.h>

#include <string>

#include "cgaemu/resident_layout.h"
#include "platform/pc/bda.h"
#include "platform/pc/bios_numbers.h"
#include "platform/pc/hercules.h"
#include "tests/cgaemu/emulator_machine.h"

namespace {

using pc::MachineKind;

const std::string kBanner =
    "\r\n\r\nColor Graphics Adapter Emulator\r\nfor The Hercules Graphics Card - Version 2.01\r\n\n";
const std::string kUsageHead =
    "Read the accompanying CGAEMU.DOC file for instructions.\r\n\n"
    "    *** Improper use can cause display damage! ***\r\n\n";
// Kept apart from kUsageHead because an empty command line prints both parts, while /? prints only
// this one.
const std::string kUsageFromHeading =
    "\r\n                  *** USAGE ***\r\n\n"
    "/C - Installs in / changes to CGA mode\r\n"
    "/M - Installs in / changes to MONO mode\r\n"
    "/E - Installs in / changes to EMULATION mode\r\n"
    "/H - Indicates a Hercules compatible CGA (caution)\r\n"
    "/L - Indicates Leading Edge Model D\r\n"
    "/U - Uninstall\r\n"
    "... Use /H or /L in addition to desired mode on installation only ...\r\n\n";
const std::string kHerculesFound =
    "Monochrome Text found ... Monochrome Graphics found.\r\nCGA not detected.\r\n\n";
const std::string kInstalled = "Resident Installed.\r\n";
const std::string kEmulation = "Now in CGA EMULATION mode.\r\n\n";
const std::string kCgaAbort = "CGA detected ... /H[ercules] not specified ... Installation aborted.\r\n\n";

// The query goes in with CX zero, the default of int10(), so a match comes from a handler that
// wrote CX and not from a leftover of the caller.
bool resident(EmulatorMachine& m) { return m.int10(0xBF).cx == cgaemu::kVersion; }

// The first run on each kind of machine: the messages, whether the resident part stays and
// the internal mode it ends in.
TEST(Installer, FirstRunsPrintTheirMessagesAndInstallOnlyWhereTheyMay) {
  // after_banner leaves out kBanner, which is added at the comparison. The sign of internal_mode
  // chooses which checks a row gets.
  struct Case {
    MachineKind kind;
    const char* tail;
    std::string after_banner;
    int internal_mode;  // -1: nothing installed
  };
  // The rows also pin down the parsing. In /EC only the letter after the slash counts, while in "/
  // E" the space itself is taken as an unknown switch. A bad end such as "/E /" installs nothing
  // although /E came first. With /M/C/E together, a machine with a CGA ends in MONO mode, and one
  // without reports /C as ignored and stays in mode 07h.
  const Case cases[] = {
      {MachineKind::hercules, "", kUsageHead + kUsageFromHeading, -1},
      {MachineKind::hercules, " /?", kUsageFromHeading, -1},
      {MachineKind::hercules, " /E /", "Unexpected end of command line\r\n", -1},
      {MachineKind::hercules, " /X", "Unknown command switch\r\n", -1},
      {MachineKind::hercules, " / E", "Unknown command switch\r\n", -1},
      {MachineKind::hercules, " /e", kHerculesFound + kInstalled + kEmulation, 0x16},
      {MachineKind::hercules, " /EC", kHerculesFound + kInstalled + kEmulation, 0x16},
      {MachineKind::hercules, "/M/C/E",
       kHerculesFound + kInstalled + "There is no CGA available ... /C[GA] Ignored.\r\n", 0x07},
      {MachineKind::hercules, " /C /E",
       kHerculesFound + kInstalled + "There is no CGA available ... /C[GA] Ignored.\r\n", 0x07},
      {MachineKind::hercules, " /H",
       kHerculesFound + kInstalled + "No mode change specified ... none made.\r\n\n", 0x07},
      {MachineKind::hercules, " /U", "Resident not responding ... cannot detach.\r\n\n", -1},
      {MachineKind::cga, " /E", kCgaAbort, -1},
      {MachineKind::hercules_cga, " /E", kCgaAbort, -1},
      {MachineKind::leading_edge, " /M", kCgaAbort, -1},
      {MachineKind::ega, " /H /E", "EGA detected ... Installation aborted.\r\n\n", -1},
      {MachineKind::cga, " /H /E", "Monochrome Text not found ... Installation aborted.\r\n\n", -1},
      {MachineKind::hercules_cga, "/h/M/C/E",
       "Monochrome Text found ... Monochrome Graphics found.\r\nCGA detected ... /H[ercules] "
       "specified.\r\n\n" +
           kInstalled + "Now in MONO mode.\r\n\n",
       0x07},
      {MachineKind::hercules_cga, " /H /C",
       "Monochrome Text found ... Monochrome Graphics found.\r\nCGA detected ... /H[ercules] "
       "specified.\r\n\n" +
           kInstalled + "Now in CGA mode.\r\n\n",
       0x03},
      {MachineKind::leading_edge, " /L /E",
       "Monochrome Text found ... Leading Edge Graphics found.\r\nCGA not detected.\r\n\n" + kInstalled +
           kEmulation,
       0x16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.kind)) + " \"" + c.tail + "\"");
    // A fresh machine for each row, so that a resident part from an earlier row cannot answer.
    EmulatorMachine m(c.kind);
    // Has to be read before the run, as the value to compare with afterwards.
    const uint8_t colour_byte = m.machine.memory().read8(0xB8000);
    EXPECT_EQ(m.run(c.tail), kBanner + c.after_banner);
    EXPECT_EQ(resident(m), c.internal_mode >= 0);
    // Without a resident part the query would go past the emulator, and its AL would say nothing
    // about a mode.
    if (c.internal_mode >= 0) {
      EXPECT_EQ(m.internal_mode(), c.internal_mode);
    }
    // Detection gives back what it borrowed.
    if (c.internal_mode < 0) {
      EXPECT_EQ(m.machine.memory().read8(0xB8000), colour_byte);
    }
    // Holds for every row: refused and aborted installations also end with exit code 0.
    EXPECT_EQ(m.dos.last_exit_code(), 0);
  }
}

TEST(Installer, ASecondRunFindsTheResidentPartAndKeepsNothingNew) {
  EmulatorMachine m(MachineKind::hercules);
  m.run(" /E");
  // Taken after the first installation, so equality below means that the second run left no block
  // behind and changed none.
  const auto blocks = m.dos.memory_blocks();
  EXPECT_EQ(m.run(" /E"), kBanner + "Resident Located.\r\n" + kEmulation);
  EXPECT_EQ(m.dos.memory_blocks(), blocks);
  EXPECT_EQ(m.internal_mode(), 0x16);
  // What stays is the prefix up to the banner copy's end, rounded up to paragraphs.
  const uint16_t psp = m.machine.interrupts().vector(pc::bios::kVideoInterrupt).segment;
  // 102Bh is 4139 bytes; (4139 + 15) / 16 gives 259 paragraphs. The flag stays false when no block
  // starts at the resident segment, so a missing block fails as well as one of the wrong size.
  bool kept = false;
  for (const dos::MemoryBlock& b : blocks)
    if (b.segment == psp) kept = b.paragraphs == (0x102B + 15) / 16;
  EXPECT_TRUE(kept);
  EXPECT_EQ(m.run(" /M"), kBanner + "Resident Located.\r\nNow in MONO mode.\r\n\n");
  EXPECT_EQ(m.internal_mode(), 0x07);
}

TEST(Installer, UninstallingRestoresTheVectorsAndReleasesTheMemory) {
  EmulatorMachine m(MachineKind::hercules);
  // Both values must be noted before /E, which takes over the timer vector and keeps memory.
  const pc::FarPtr timer_before = m.machine.interrupts().vector(0x08);
  const size_t blocks_before = m.dos.memory_blocks().size();
  m.run(" /E");
  m.int10(0x00, 6);  // an emulated graphics mode: detaching returns to monochrome first
  EXPECT_EQ(m.run(" /U"), kBanner + "Emulator detached successfully.\r\n\n");
  EXPECT_EQ(m.machine.interrupts().vector(pc::bios::kVideoInterrupt), m.hook_at);
  EXPECT_EQ(m.machine.interrupts().vector(0x08), timer_before);
  EXPECT_FALSE(resident(m));
  EXPECT_EQ(m.machine.bda().video_mode(), 7);
  EXPECT_TRUE(m.machine.hercules()->text_mode());
  EXPECT_EQ(m.dos.memory_blocks().size(), blocks_before);
}

TEST(Installer, UninstallingRefusesWhenAnotherProgramTookAVectorOver) {
  for (uint8_t vector : {uint8_t(0x10), uint8_t(0x08)}) {
    EmulatorMachine m(MachineKind::hercules);
    m.run(" /E");
    pc::Interrupts& ints = m.machine.interrupts();
    const pc::FarPtr emulator = ints.vector(vector);
    const pc::FarPtr other = ints.next_rom_address();
    // Passes calls on to the emulator, so the resident part still answers the query and /U gets as
    // far as checking the vectors.
    pc::Registration hooked = ints.install(other, [&](pc::Regs& r) { ints.call(emulator, r); });
    ints.set_vector(vector, other);
    const std::string which = vector == 0x10 ? "10h" : "08h";
    EXPECT_EQ(m.run(" /U"),
              kBanner + "Resident Responding ... Vector " + which + " Changed ... Cannot Detach.\r\n\n");
    EXPECT_TRUE(resident(m));
    // A refusal must leave the other program's hook in place.
    EXPECT_EQ(ints.vector(vector), other);
    // Puts the emulator's address back before this round's hook and machine are destroyed.
    ints.set_vector(vector, emulator);
  }
}

TEST(Installer, AnEnvironmentThatCannotBeFreedIsReportedAndDetachingGoesOn) {
  EmulatorMachine m(MachineKind::hercules);
  m.run(" /E");
  const uint16_t psp = m.machine.interrupts().vector(pc::bios::kVideoInterrupt).segment;
  // The word at offset 2Ch of a program's prefix holds its environment segment. Freeing that block
  // here makes the later attempt by /U fail.
  m.dos.free(m.machine.memory().read16(pc::linear(psp, 0x2C)));
  EXPECT_EQ(m.run(" /U"), kBanner + "Unable to free environment.\r\n\nEmulator detached successfully.\r\n\n");
  EXPECT_FALSE(resident(m));
}

// A resident part whose memory DOS will not release (here a copy that answers from no memory
// block at all) halts the machine, and success is never reported.
TEST(Installer, AMemoryBlockThatCannotBeReleasedHaltsTheMachine) {
  EmulatorMachine m(MachineKind::hercules);
  constexpr uint16_t kSegment = 0x9000;
  pc::Interrupts& ints = m.machine.interrupts();
  // Plants the banner text at the offset where a resident part keeps its copy.
  for (size_t i = 0; i < cgaemu::kBanner.size(); ++i)
    m.machine.memory().write8(pc::linear(kSegment, uint16_t(cgaemu::kBannerCopy + i)),
                              uint8_t(cgaemu::kBanner[i]));
  m.machine.memory().write_far(pc::linear(kSegment, cgaemu::kSavedVideoVector), m.hook_at);
  // Reads the timer vector while it is still the original; after the set_vector calls below it
  // would save the fake's own address.
  m.machine.memory().write_far(pc::linear(kSegment, cgaemu::kSavedTimerVector), ints.vector(0x08));
  // Answers only the version query and leaves the registers of other calls as they are.
  pc::Registration video = ints.install({kSegment, cgaemu::kVideoHandler}, [](pc::Regs& r) {
    if (r.ah() == cgaemu::kQueryFunction) r.cx = cgaemu::kVersion;
  });
  ints.set_vector(pc::bios::kVideoInterrupt, {kSegment, cgaemu::kVideoHandler});
  // Both vectors must point at the expected offsets in the fake segment, or /U would stop at its
  // "Changed" message before it tried to release memory.
  ints.set_vector(0x08, {kSegment, cgaemu::kTimerHandler});
  // run() puts standard output back, stores the text in output and throws the halt on, which is
  // why the message is read from m.output.
  EXPECT_THROW(m.run(" /U"), pc::MachineHalted);
  EXPECT_EQ(m.output, kBanner + "Unable to free environment.\r\n\n" +
                          "Allocation error attempting to detach...system halted.\r\n\n");
  EXPECT_TRUE(m.machine.powered_off());
}

}  // namespace
