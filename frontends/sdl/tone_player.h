#pragma once
#include <SDL.h>

#include <atomic>
#include <cstdint>

namespace sdl {

// The PC speaker as a square wave on the host's sound device. Without a sound device the
// tones are simply not heard.
class TonePlayer {
 public:
  TonePlayer();
  ~TonePlayer();
  TonePlayer(const TonePlayer&) = delete;
  TonePlayer& operator=(const TonePlayer&) = delete;

  // A tone of `frequency_hz` for `duration_us` (negative: until the next call); a frequency of
  // 0 or less is silence.
  void play(int frequency_hz, int64_t duration_us);

 private:
  void open();
  static void fill(void* self, Uint8* stream, int length);

  bool opened_ = false;
  bool audio_up_ = false;
  SDL_AudioDeviceID device_ = 0;
  int rate_ = 0;
  std::atomic<int> frequency_hz_{0};
  std::atomic<int64_t> samples_left_{0};  // negative: no end
  uint32_t phase_ = 0;                    // audio thread only
};

}  // namespace sdl
