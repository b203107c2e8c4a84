/*
 * Takes apart file names as typed, tests them and lists what they match, for the file commands and
 * the interpreter. The functions keep no state between calls; those that need the disk ask the
 * kernel they are given. Failures differ: apply_template and find_all let a dos::Error out, while
 * is_directory answers false.
 */
#include "platform/command/file_names.h"

#include "platform/command/command_line.h"
#include "platform/dos/names.h"

namespace command {

NameParts split_last(std::string_view name) {
  size_t cut = name.find_last_of("\\/:");
  if (cut == std::string_view::npos) return {"", std::string(name)};
  return {std::string(name.substr(0, cut + 1)), std::string(name.substr(cut + 1))};
}

// An empty name gives false, so callers can pass a redirection that was not given.
bool names_unknown_drive(const dos::Kernel& dos, std::string_view name) {
  name = skip_delimiters(name);
  return name.size() >= 2 && name[1] == ':' && !dos.drive_exists(name[0]);
}

bool has_wildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

std::string apply_template(std::string_view name83, std::string_view template_name) {
  std::optional<std::string> pattern = dos::names::dos_component(template_name, true);
  if (!pattern) throw dos::Error(dos::Err::bad_file_name, "Invalid file name: " + std::string(template_name));
  std::array<char, 11> n = dos::names::fcb_form(name83), t = dos::names::fcb_form(*pattern);
  std::string base, ext;
  for (size_t i = 0; i < 11; ++i) {
    // "A.TXT" with "B?.*" takes the B, then the name's second character, a padding blank that is
    // skipped, then the extension, and gives "B.TXT".
    char c = t[i] == '?' ? n[i] : t[i];
    if (c == ' ') continue;
    (i < 8 ? base : ext) += c;
  }
  return ext.empty() ? base : base + "." + ext;
}

std::vector<dos::DirEntry> find_all(dos::Kernel& dos, std::string_view pattern, uint8_t mask) {
  std::vector<dos::DirEntry> out;
  dos::Search search;
  // Volume labels are dropped even when the mask lets them through.
  for (std::optional<dos::DirEntry> e = dos.find_first(pattern, mask, search); e; e = dos.find_next(search))
    if (!(e->attributes & dos::attr::volume)) out.push_back(std::move(*e));
  return out;
}

bool is_directory(dos::Kernel& dos, std::string_view name) {
  if (name.empty() || has_wildcards(name) || dos.is_device_name(name)) return false;
  try {
    return (dos.attributes(name) & dos::attr::directory) != 0;
  } catch (const dos::Error&) {
    return false;
  }
}

}  // namespace command
