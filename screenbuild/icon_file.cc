#include "screenbuild/icon_file.h"

#include "base/name_checks.h"
#include "base/whole_file.h"
#include "platform/dos/error.h"

namespace screenbuild {

void parse_icon_file(base::FieldReader& in, IconPixels& pixels) {
  // Number 20 lands at column 2, row 1; a read failing midway leaves the earlier numbers replaced.
  for (int k = 0; k < IconPixels::kNumbers; ++k) pixels.number(k) = in.read_number();
}

void read_icon_file(dos::Kernel& dos, std::string_view icon_name, IconPixels& pixels) {
  // A device in the icons folder (CON would read the icon from the keyboard) is no icon file.
  if (base::is_device_name(icon_name))
    throw dos::Error(dos::Err::file_not_found, "No icon file: " + std::string(icon_name));
  std::string path(kIconFolder);
  path += icon_name;
  base::ReadFile file(dos, path);
  base::FieldReader in = file.fields();
  parse_icon_file(in, pixels);
}

}  // namespace screenbuild
