#pragma once
// The numbers of the BIOS's interrupts and of their functions, the one list every caller and
// every handler of this machine uses (a resident program that hooks a vector too).
#include <cstdint>

namespace pc::bios {

// Interrupt vectors.
inline constexpr uint8_t kTimerInterrupt = 0x08;  // IRQ 0, 18.2 times a second
inline constexpr uint8_t kVideoInterrupt = 0x10;
inline constexpr uint8_t kKeyboardInterrupt = 0x16;
inline constexpr uint8_t kTimeOfDayInterrupt = 0x1A;
inline constexpr uint8_t kUserTickInterrupt = 0x1C;  // called by the timer's handler
inline constexpr uint8_t kUpperGlyphVector = 0x1F;   // not called: points at the glyphs of 128-255
inline constexpr uint8_t kMouseInterrupt = 0x33;

// int 10h (AH).
namespace video {
inline constexpr uint8_t kSetMode = 0x00;
inline constexpr uint8_t kSetCursorType = 0x01;
inline constexpr uint8_t kSetCursorPosition = 0x02;
inline constexpr uint8_t kReadCursorPosition = 0x03;
inline constexpr uint8_t kReadLightPen = 0x04;
inline constexpr uint8_t kSelectPage = 0x05;
inline constexpr uint8_t kScrollUp = 0x06;
inline constexpr uint8_t kScrollDown = 0x07;
inline constexpr uint8_t kReadCharAttr = 0x08;
inline constexpr uint8_t kWriteCharAttr = 0x09;
inline constexpr uint8_t kWriteChar = 0x0A;
inline constexpr uint8_t kSetColourSelect = 0x0B;
inline constexpr uint8_t kWritePixel = 0x0C;
inline constexpr uint8_t kReadPixel = 0x0D;
inline constexpr uint8_t kTeletype = 0x0E;
inline constexpr uint8_t kReadMode = 0x0F;
inline constexpr uint8_t kAlternateSelect = 0x12;
// BL of kAlternateSelect: EGA information (a CGA does not answer).
inline constexpr uint8_t kEgaInformation = 0x10;
}  // namespace video

// int 16h (AH).
namespace keyboard {
inline constexpr uint8_t kReadKey = 0x00;
inline constexpr uint8_t kPeekKey = 0x01;
inline constexpr uint8_t kShiftFlags = 0x02;
inline constexpr uint8_t kStoreKey = 0x05;
inline constexpr uint8_t kReadExtendedKey = 0x10;
inline constexpr uint8_t kPeekExtendedKey = 0x11;
}  // namespace keyboard

// int 1Ah (AH).
namespace time_of_day {
inline constexpr uint8_t kReadTicks = 0x00;
inline constexpr uint8_t kSetTicks = 0x01;
}  // namespace time_of_day

// int 33h, the mouse driver (AX).
namespace mouse {
inline constexpr uint16_t kReset = 0x00;
inline constexpr uint16_t kShowPointer = 0x01;
inline constexpr uint16_t kHidePointer = 0x02;
inline constexpr uint16_t kReadPosition = 0x03;
inline constexpr uint16_t kSetPosition = 0x04;
inline constexpr uint16_t kPressInformation = 0x05;
inline constexpr uint16_t kReleaseInformation = 0x06;
inline constexpr uint16_t kHorizontalLimits = 0x07;
inline constexpr uint16_t kVerticalLimits = 0x08;
}  // namespace mouse

}  // namespace pc::bios
