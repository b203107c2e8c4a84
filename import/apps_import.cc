#include "import/apps_import.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <iostream>
#include <memory>

#include "import/drawn_icons.h"
#include "import/exec_line.h"
#include "import/icon_render.h"
#include "import/icon_theme.h"
#include "platform/host/code_page.h"
#include "platform/pc/glyph_rom.h"

namespace import {

namespace {

// The key is compared with the words of a Categories value and also ties an item to its level, so
// it must keep the spelling of the menu rules. The folder is a DOS name of at most eight
// characters; the label is the short text drawn on the folder's icon.
struct MainCategory {
  const char* key;
  const char* title;
  const char* folder;
  const char* label;
};

// The main categories of the menu rules, in the order the level of categories shows them.
constexpr std::array<MainCategory, 12> kCategories = {{
    {"AudioVideo", "Sound and video", "AUDIOVID", "A/V"},
    {"Development", "Programming", "DEVELOP", "DEVEL"},
    {"Education", "Education", "EDUCATE", "EDUC"},
    {"Game", "Games", "GAMES", "GAMES"},
    {"Graphics", "Graphics", "GRAPHICS", "GRAPH"},
    {"Network", "Internet", "NETWORK", "NET"},
    {"Office", "Office", "OFFICE", "OFFICE"},
    {"Science", "Science", "SCIENCE", "SCI"},
    {"Settings", "Settings", "SETTINGS", "SETUP"},
    {"System", "System tools", "SYSTEM", "SYSTEM"},
    {"Utility", "Accessories", "UTILITY", "UTILS"},
    {"Other", "Other programs", "OTHER", "OTHER"},
}};

constexpr size_t kDescription = 33;
// The kernel reads this much of a link to find its command.
constexpr size_t kLinkLimit = 500;

}  // namespace

// Spaces and punctuation are passed over and the first five letters or digits kept in upper case:
// "Text Editor" gives TEXTE.
base::IconBits fallback_icon(std::string_view description) {
  std::string label;
  for (char c : description) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      label += char(std::toupper(static_cast<unsigned char>(c)));
    if (label.size() == 5) break;
  }
  return drawn_icon(Drawing::window, label);
}

// The first word that matches wins, by the order of the value and not of the table:
// "GTK;Utility;Network;" gives Utility, since GTK is no key. An empty value gives "Other".
std::string main_category(std::string_view categories) {
  size_t start = 0;
  while (start < categories.size()) {
    size_t end = categories.find(';', start);
    std::string_view c =
        categories.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // These two are not keys of the table, so they are mapped by hand; the result must stay equal
    // to a key there, or the item would belong to no level.
    if (c == "Audio" || c == "Video") return "AudioVideo";
    for (const MainCategory& m : kCategories)
      if (c == m.key) return m.key;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return "Other";
}

std::string description_of(std::string_view utf8_name) {
  static const pc::GlyphRom glyphs;
  static const host::CodePage code_page(glyphs);
  std::string out;
  const char* p = utf8_name.data();
  const char* end = p + utf8_name.size();
  while (p < end && out.size() < kDescription) {
    gunichar c = g_utf8_get_char_validated(p, end - p);
    // GLib returns -1 for an invalid sequence and -2 for one cut short. Only one byte is passed
    // over, so the loop moves on and picks up again at the next good character.
    if (c == gunichar(-1) || c == gunichar(-2)) {
      out += char(host::CodePage::kStandIn);
      ++p;
      continue;
    }
    p = g_utf8_next_char(p);
    // Control characters, tabs and line breaks among them, become spaces; the loop after this one
    // removes those left at the end, also where the cut fell just behind a word.
    uint8_t code = c < 0x20 ? uint8_t(' ') : code_page.to_code(char32_t(c));
    // A record's field cannot hold a double quote.
    if (code == '"') code = '\'';
    out += char(code);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The three counts from the scan are overwritten, but unreadable is only added to, so the caller
// passes a fresh AppsSkipped.
Collection apps_collection(const EntryScan& scan, AppsSkipped& skipped) {
  skipped.hidden = scan.hidden;
  skipped.not_shown = scan.not_shown;
  skipped.program_missing = scan.program_missing;
  Collection c;
  c.made_list = "\\TOLVACGA\\APPS.LST";
  c.links_folder = "\\HOSTAPPS";
  c.menu_folder = "\\APPMENU";
  c.top_id = "apps";
  c.top_title = "Applications";
  c.top_icon = drawn_icon(Drawing::folder, "APPS");
  c.back_icon = drawn_icon(Drawing::back, "BACK");
  c.more_icon = drawn_icon(Drawing::more, "MORE");
  for (const MainCategory& m : kCategories)
    c.categories.push_back({m.key, m.title, m.folder, drawn_icon(Drawing::folder, m.label)});

  auto themes = std::make_shared<IconThemes>();
  for (const DesktopEntry& e : scan.entries) {
    std::optional<std::vector<std::string>> words = exec_words(e.exec, {e.icon, e.name, e.file});
    // The link holds its command on one line ended by CR LF, so a word with a line break in it
    // would cut the command in two.
    bool storable = words.has_value();
    if (words)
      for (const std::string& w : *words)
        if (w.find_first_of("\r\n") != std::string::npos) storable = false;
    if (!storable) {
      ++skipped.unreadable;
      continue;
    }
    // The link runs in the host folder of the DOS directory; Path= needs env's own change of
    // folder, which starts the program itself (never a shell).
    if (!e.path.empty()) words->insert(words->begin(), {"env", "-C", e.path, "--"});
    std::string command = link_command(*words);
    if (command.size() > kLinkLimit) {
      ++skipped.unreadable;
      continue;
    }
    Item item;
    item.id = e.id;
    item.name_hint = e.id;
    item.description = description_of(e.name);
    // A name that is empty or only spaces leaves nothing to show or sort by, so the ID takes its
    // place.
    if (item.description.empty()) item.description = description_of(e.id);
    item.category = main_category(e.categories);
    item.link = "TOLVA-HOST " + command + "\r\n";
    if (!e.terminal) item.note = item.description + " runs in its own window.";
    if (std::optional<std::filesystem::path> file = themes->find(e.icon)) {
      item.icon_source = icon_source_of(*file);
      std::filesystem::path f = *file;
      base::IconBits fallback = fallback_icon(item.description);
      // The path and the fallback are captured by value, because the function is called after this
      // pass of the loop has ended.
      item.make_icon = [f, fallback] {
        std::string why;
        std::optional<base::IconBits> icon = render_icon(f, &why);
        if (!icon)
          std::cerr << "tolva import: the icon " << f.string() << " cannot be read (" << why
                    << "); the item gets one of ours\n";
        return icon ? *icon : fallback;
      };
    } else {
      item.icon = fallback_icon(item.description);
    }
    c.items.push_back(std::move(item));
  }
  // Each level shows its programs in the order of their names.
  std::stable_sort(c.items.begin(), c.items.end(), [](const Item& a, const Item& b) {
    // Only ASCII letters are compared without case. Programs of the same name stay in the order of
    // the scan, which is by ID, so the result does not change from run to run.
    return g_ascii_strcasecmp(a.description.c_str(), b.description.c_str()) < 0;
  });
  return c;
}

}  // namespace import
