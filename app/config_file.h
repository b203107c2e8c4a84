#pragma once
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "app/option_table.h"

// The configuration file, $XDG_CONFIG_HOME/tolva/tolva.toml: TOML whose keys are the long
// options' names (a [drives] table for --drive). Paths in it are taken from the file's folder,
// a leading ~/ from the home folder.

// The settings that `text`, the file at `path`, gives, in its order. Throws ConfigError naming
// the file, the line and the key for a syntax error, an unknown key, a wrong type, a value the
// option refuses or a folder that is not one.
GivenOptions read_config(std::string_view text, const std::filesystem::path& path);

// Reads the file and applies what it gives to `o`. A file that cannot be read is a ConfigError,
// as is a read-only letter that names neither C:, a drive of the file nor one of `other_drives`
// (the command line's).
void apply_config_file(Options& o, const std::filesystem::path& path,
                       const std::vector<std::pair<char, std::filesystem::path>>& other_drives = {});

// Where the user's configuration file is: $XDG_CONFIG_HOME/tolva/tolva.toml, or
// ~/.config/tolva/tolva.toml; none when neither names an absolute folder.
std::optional<std::filesystem::path> default_config_file();
