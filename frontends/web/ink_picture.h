#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/video_adapter.h"

namespace web {

// The picture in two colours: "WIDTH HEIGHT " and one 0 or 1 a pixel (1: ink, any colour but
// black), the pointer left out, kept up to date row by row between one question and the next.
class InkPicture {
 public:
  const std::string& update(const pc::VideoAdapter& adapter);

 private:
  const pc::VideoAdapter* adapter_ = nullptr;
  pc::Picture picture_;
  pc::DrawnFrom drawn_;
  std::vector<uint8_t> changed_rows_;
  std::string text_;
};

}  // namespace web
