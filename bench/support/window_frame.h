#pragma once
// The window's work for a frame in which one character changed, measured in the same run the
// ways a window has done it, so that their figures divide.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "platform/pc/video_adapter.h"

namespace bench_support {

// `change(i)` changes one character on `adapter`'s screen before frame i. Counters, in µs a
// frame: `whole_us`, the whole picture drawn, coloured and compared with the frame last sent;
// `compared_us`, the whole picture drawn and compared with the last one, only the rows that
// differ coloured (what a card without its own changed rows got); `changed_us`, only the rows
// render_changes drew again coloured (what the window does); `nothing_us`, render_changes with
// nothing changed; and `ratio`, changed_us / whole_us.
inline void window_frame_one_character(benchmark::State& state, const pc::VideoAdapter& adapter,
                                       const std::function<void(uint32_t)>& change) {
  using Clock = std::chrono::steady_clock;
  std::array<uint32_t, 256> rgb{};
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = pc::palette_rgb(uint8_t(i));
  pc::Picture whole, last, now, changed;
  pc::DrawnFrom from;
  std::vector<uint8_t> rows;
  adapter.render_changes(changed, from, true, rows);
  adapter.render(last, true);
  const size_t w = size_t(changed.width), pixels = changed.pixels.size();
  std::vector<uint32_t> frame_whole(pixels), sent(pixels), frame_compared(pixels), frame_changed(pixels);
  auto colour_row = [&](const pc::Picture& p, std::vector<uint32_t>& frame, size_t y) {
    for (size_t x = 0; x < w; ++x) frame[y * w + x] = rgb[p.pixels[y * w + x]];
  };
  Clock::duration whole_time{}, compared_time{}, changed_time{}, nothing_time{};
  uint32_t frame = 0;
  for (auto _ : state) {
    change(frame++);
    auto t0 = Clock::now();
    adapter.render(whole, true);
    for (size_t i = 0; i < pixels; ++i) frame_whole[i] = rgb[whole.pixels[i]];
    for (size_t y = 0; y < pixels / w; ++y)
      if (std::memcmp(&frame_whole[y * w], &sent[y * w], w * sizeof(uint32_t)) != 0)
        std::memcpy(&sent[y * w], &frame_whole[y * w], w * sizeof(uint32_t));
    auto t1 = Clock::now();
    adapter.render(now, true);
    for (size_t y = 0; y < pixels / w; ++y)
      if (std::memcmp(&now.pixels[y * w], &last.pixels[y * w], w) != 0) colour_row(now, frame_compared, y);
    std::swap(now, last);
    auto t2 = Clock::now();
    adapter.render_changes(changed, from, true, rows);
    for (size_t y = 0; y < rows.size(); ++y)
      if (rows[y]) colour_row(changed, frame_changed, y);
    auto t3 = Clock::now();
    adapter.render_changes(changed, from, true, rows);
    auto t4 = Clock::now();
    whole_time += t1 - t0;
    compared_time += t2 - t1;
    changed_time += t3 - t2;
    nothing_time += t4 - t3;
    benchmark::DoNotOptimize(sent.data());
    benchmark::DoNotOptimize(frame_compared.data());
    benchmark::DoNotOptimize(frame_changed.data());
  }
  auto us = [&](Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count() / double(state.iterations());
  };
  state.counters["whole_us"] = us(whole_time);
  state.counters["compared_us"] = us(compared_time);
  state.counters["changed_us"] = us(changed_time);
  state.counters["nothing_us"] = us(nothing_time);
  state.counters["ratio"] = us(changed_time) / us(whole_time);
}

}  // namespace bench_support
