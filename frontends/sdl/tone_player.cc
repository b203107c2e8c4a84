#include "frontends/sdl/tone_player.h"

namespace sdl {

namespace {
constexpr int kRate = 44100;
constexpr Sint16 kAmplitude = 2500;  // quiet: the PC speaker was no loudspeaker
}  // namespace

TonePlayer::TonePlayer() = default;

// The sound device is opened at the first tone: most sessions never sound one, and a host
// without sound then stays quiet in every sense.
void TonePlayer::open() {
  opened_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  audio_up_ = true;
  SDL_AudioSpec want{}, have{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &TonePlayer::fill;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) return;
  rate_ = have.freq;
  SDL_PauseAudioDevice(device_, 0);
}

TonePlayer::~TonePlayer() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (audio_up_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void TonePlayer::play(int frequency_hz, int64_t duration_us) {
  if (!opened_ && frequency_hz > 0) open();
  if (!device_) return;
  if (frequency_hz <= 0) {
    samples_left_ = 0;
    return;
  }
  SDL_LockAudioDevice(device_);
  frequency_hz_ = frequency_hz;
  samples_left_ = duration_us < 0 ? -1 : duration_us * rate_ / 1'000'000;
  SDL_UnlockAudioDevice(device_);
}

void TonePlayer::fill(void* userdata, Uint8* stream, int length) {
  auto* self = static_cast<TonePlayer*>(userdata);
  auto* out = reinterpret_cast<Sint16*>(stream);
  int count = length / int(sizeof(Sint16));
  int frequency = self->frequency_hz_;
  int64_t left = self->samples_left_;
  // Half a period in samples, kept as a 16.16 fixed-point step so high tones stay in tune.
  uint32_t step = frequency > 0 ? uint32_t((uint64_t(frequency) << 16) * 2 / uint64_t(self->rate_)) : 0;
  for (int i = 0; i < count; ++i) {
    if (left == 0 || frequency <= 0) {
      out[i] = 0;
      continue;
    }
    self->phase_ += step;
    out[i] = ((self->phase_ >> 16) & 1) ? kAmplitude : Sint16(-kAmplitude);
    if (left > 0) --left;
  }
  if (self->samples_left_ >= 0) self->samples_left_ = left < 0 ? 0 : left;
}

}  // namespace sdl
