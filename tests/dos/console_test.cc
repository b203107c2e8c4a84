/*
 * Runs the DOS kernel's console and clock on an emulated machine and checks what comes out on the
 * screen, in a hooked interrupt and in the bytes that reads return. Keys are queued on the
 * fixture's host first, and the kernel takes them when a read asks for input.
 */
#include <gtest/gtest.h>

#include "dos_fixture.h"
#include "platform/pc/bios_numbers.h"
#include "platform/pc/interrupts.h"

namespace {

class Console : public dos_test::DosFixture, public ::testing::Test {};

TEST_F(Console, OutputGoesThroughTheTeletypeVectorWithTabsExpanded) {
  // Whoever hooks int 10h (a resident program) sees every character.
  std::string seen;
  pc::FarPtr old = machine.interrupts().vector(pc::bios::kVideoInterrupt);
  pc::Registration hook = machine.interrupts().install({0x9000, 0}, [&](pc::Regs& r) {
    if (r.ah() == 0x0E) seen += char(r.al());
    // Passing the call on to the old vector keeps the characters reaching the screen that is
    // checked below.
    machine.interrupts().call(old, r);
  });
  machine.interrupts().set_vector(pc::bios::kVideoInterrupt, {0x9000, 0});
  dos.print("Hi\tthere\r\nnext");
  machine.interrupts().set_vector(pc::bios::kVideoInterrupt, old);
  EXPECT_EQ(text_row(0), "Hi      there");
  EXPECT_EQ(text_row(1), "next");
  EXPECT_EQ(seen, "Hi      there\r\nnext");
}

TEST_F(Console, InputIsAnEditedLineReadThroughTheKeyboardBios) {
  host.type("ab");
  host.keys.push_back(*pc::key_by_name("Backspace"));
  host.type("c");
  host.keys.push_back(*pc::key_by_name("Enter"));
  host.type("z");
  host.keys.push_back(*pc::key_by_name("Enter"));
  uint8_t buf[3];
  std::string got;
  // The edited line is four bytes, "ac\r\n". The first read fills the buffer with "ac\r", the
  // second returns just "\n" and leaves the queued z for the third.
  size_t n = dos.read(dos::kStdin, buf);
  got.append(reinterpret_cast<char*>(buf), n);
  n = dos.read(dos::kStdin, buf);  // the rest of the same line
  got.append(reinterpret_cast<char*>(buf), n);
  EXPECT_EQ(got, "ac\r\n");
  EXPECT_EQ(text_row(0), "ac");
  n = dos.read(dos::kStdin, buf);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), n), "z\r\n");
}

TEST_F(Console, TimeOfDayThroughTheTimer) {
  dos.set_time_of_day({13, 45, 30, 50});
  EXPECT_EQ(dos.time_of_day(), (dos::TimeOfDay{13, 45, 30, 50}));
  machine.sleep_us(2'000'000);
  dos::TimeOfDay later = dos.time_of_day();
  EXPECT_EQ(later.seconds, 32);
  EXPECT_EQ(dos_test::error_of([&] { dos.set_time_of_day({24, 0, 0, 0}); }), dos::Err::illegal_function_call);
}

}  // namespace
