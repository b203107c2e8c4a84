// Picture files the runner compares the screen with, to frontends::decode_pbm: a picture it
// reads has ink of 0 or 1 for each of its pixels and is written back to a file that reads the
// same; a file it cannot read fails with a message, never otherwise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "frontends/common/picture_files.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  frontends::Bitmap picture;
  try {
    picture = frontends::decode_pbm(bytes);
  } catch (const std::runtime_error& e) {
    check(e.what()[0] != '\0');
    return 0;
  }
  check(picture.width > 0 && picture.height > 0);
  check(picture.ink.size() == size_t(picture.width) * size_t(picture.height));
  for (uint8_t ink : picture.ink) check(ink <= 1);
  check(frontends::decode_pbm(frontends::encode_pbm(picture)) == picture);
  return 0;
}
