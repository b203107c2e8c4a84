/*
 * Keeps a picture as text, a width and height header followed by one '0' or '1' per pixel, and
 * rewrites only the changed rows while the size stays the same.
 */
#include "frontends/web/ink_picture.h"

#include <algorithm>

namespace web {

const std::string& InkPicture::update(const pc::VideoAdapter& adapter) {
  if (&adapter != adapter_) {
    drawn_ = {};
    adapter_ = &adapter;
  }
  adapter.render_changes(picture_, drawn_, true, changed_rows_);
  const std::string header = std::to_string(picture_.width) + " " + std::to_string(picture_.height) + " ";
  const size_t pixels = picture_.pixels.size();
  // The length alone would miss 320 x 200 turning into 200 x 320, so the header is compared too.
  const bool whole = text_.size() != header.size() + pixels || text_.compare(0, header.size(), header) != 0;
  if (whole) {
    text_ = header;
    text_.resize(header.size() + pixels, '0');
  }
  const size_t width = size_t(std::max(picture_.width, 0));
  char* out = text_.data() + header.size();
  for (size_t y = 0; y < changed_rows_.size(); ++y) {
    if (!whole && !changed_rows_[y]) continue;
    for (size_t i = y * width; i < (y + 1) * width; ++i) out[i] = picture_.pixels[i] ? '1' : '0';
  }
  return text_;
}

}  // namespace web
