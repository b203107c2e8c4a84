#include "platform/host/sequence_limit.h"

namespace host {

namespace {

constexpr char kEsc = 0x1B;
constexpr char kCancel = 0x18;      // CAN
constexpr char kSubstitute = 0x1A;  // SUB

}  // namespace

void SequenceLimit::filter(std::string_view bytes, std::string& out) {
  out.reserve(out.size() + bytes.size());
  for (char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    switch (state_) {
      case State::text:
        if (c == kEsc) state_ = State::escape;
        break;
      case State::escape:
        if (c == '[') {
          state_ = State::parameters;
          separators_ = 0;
        } else if (c != kEsc) {
          state_ = State::text;
        }
        break;
      case State::parameters:
      case State::cut:
        if (c == kEsc) {
          state_ = State::escape;  // a new sequence cancels this one
        } else if (c == kCancel || c == kSubstitute) {
          state_ = State::text;
        } else if (u >= 0x30 && u <= 0x3F) {
          // Parameter bytes: digits, separators and the private markers.
          if (state_ == State::cut) continue;
          if ((c == ';' || c == ':') && ++separators_ >= kMaxParameters) {
            state_ = State::cut;
            continue;
          }
        } else if (u >= 0x20 && u <= 0x2F) {
          state_ = State::cut;  // intermediates: no parameter may follow
        } else if (u >= 0x40 && u <= 0x7E) {
          state_ = State::text;  // the final byte
        }
        // Other control characters act inside a sequence without ending it; other bytes leave
        // it as it is, for the counting to stay on the safe side.
        break;
    }
    out += c;
  }
}

}  // namespace host
