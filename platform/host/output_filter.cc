#include "platform/host/output_filter.h"

#include <algorithm>

namespace host {

namespace {

constexpr char kEsc = 0x1B;
constexpr char kCancel = 0x18;                             // CAN
constexpr char kSubstitute = 0x1A;                         // SUB
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// How many continuation bytes follow a UTF-8 lead byte; 0 for a byte that leads nothing.
int continuations_after(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return 0;
}

bool is_continuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

}  // namespace

void OutputFilter::end_character(std::string& out) {
  const auto second = static_cast<unsigned char>(character_.size() > 1 ? character_[1] : 0);
  bool c1_control =
      character_.size() == 2 && static_cast<unsigned char>(character_[0]) == 0xC2 && second <= 0x9F;
  if (!c1_control) {
    out += character_;
    last_character_ = character_;
  }
  character_.clear();
}

void OutputFilter::end_sequence(char final_byte, std::string& out) {
  if (final_byte != 'b') {
    out += sequence_;
    out += final_byte;
  } else if (plain_ && !last_character_.empty()) {
    // The first parameter, 0 or none meaning once.
    int count = 0;
    for (size_t i = sequence_.find('[') + 1;
         i < sequence_.size() && sequence_[i] >= '0' && sequence_[i] <= '9'; ++i)
      count = std::min(count * 10 + (sequence_[i] - '0'), kMaxRepeat);
    for (int i = std::max(count, 1); i > 0; --i) out += last_character_;
  }
  sequence_.clear();
}

void OutputFilter::filter(std::string_view bytes, std::string& out) {
  out.reserve(out.size() + bytes.size());
  for (char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (continuations_left_ > 0) {
      if (is_continuation(u)) {
        character_ += c;
        if (--continuations_left_ == 0) end_character(out);
        continue;
      }
      out += kReplacement;  // cut short
      character_.clear();
      continuations_left_ = 0;
    }
    if (u >= 0x80) {
      if (state_ != State::text) continue;
      continuations_left_ = continuations_after(u);
      if (continuations_left_ == 0) {
        out += kReplacement;
        last_character_ = kReplacement;
      } else {
        character_ = c;
      }
      continue;
    }
    control(c, out);
  }
}

void OutputFilter::control(char c, std::string& out) {
  const auto u = static_cast<unsigned char>(c);
  if (c == kEsc) {
    // Held back until its end: a repeat is sent as what it repeats. A new sequence ends one
    // unfinished, which then does nothing.
    state_ = State::escape;
    sequence_.assign(1, kEsc);
    plain_ = true;
    return;
  }
  if (c == kCancel || c == kSubstitute) {
    // Cancels a sequence begun; in text it is passed on like any control.
    sequence_.clear();
    state_ = State::text;
    out += c;
    return;
  }
  switch (state_) {
    case State::text:
      if (u >= 0x20 && u <= 0x7E) last_character_.assign(1, c);
      break;
    case State::escape:
      // Only a final byte ends an escape: libvterm passes over controls and intermediates in
      // it, so `ESC & [` still starts a sequence.
      if (c == '[') {
        state_ = State::parameters;
        separators_ = 0;
        sequence_ += c;
        return;
      }
      if (u >= 0x20 && u <= 0x2F) {
        plain_ = false;
        if (sequence_.size() < kMaxSequence) sequence_ += c;
        return;
      }
      if (u >= 0x30 && u <= 0x7E) {
        state_ = State::text;
        out += sequence_;
        sequence_.clear();
      }
      break;
    case State::parameters:
    case State::cut:
      if (u >= 0x30 && u <= 0x3F) {
        // Parameter bytes: digits, separators and the private markers.
        if (state_ == State::cut || sequence_.size() >= kMaxSequence) return;
        if ((c == ';' || c == ':') && ++separators_ >= kMaxParameters) {
          state_ = State::cut;
          return;
        }
        if (c >= '<') plain_ = false;
        sequence_ += c;
        return;
      }
      if (u >= 0x20 && u <= 0x2F) {
        state_ = State::cut;  // intermediates: no parameter may follow
        plain_ = false;
        if (sequence_.size() < kMaxSequence) sequence_ += c;
        return;
      }
      if (u >= 0x40 && u <= 0x7E) {
        state_ = State::text;
        end_sequence(c, out);
        return;
      }
      // Other control characters act inside a sequence without ending it (DEL is nothing).
      if (c == 0x7F) return;
      break;
  }
  out += c;
}

}  // namespace host
