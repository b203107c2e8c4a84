#pragma once
#include <filesystem>
#include <set>

// The drives the configuration file keeps, and a folder added to them: what `tolva import dos`
// does so that later starts mount the folder it brought in.

struct ConfigDrive {
  char letter = 0;
  bool added = false;  // false: the folder was a drive of the file already
};

// The letters the file's [drives] table gives (none when there is no file).
std::set<char> config_drive_letters(const std::filesystem::path& config);

// The letter `folder` has in the configuration file `config`: the one it already has, else the
// first from D that the file does not use, then written into its [drives] table (added to the
// file as it stands, comments and all, through a temporary name; a missing file is made).
// Unless `write` the file stays as it is. Throws ConfigError for a file that cannot be read or
// would not read back with the drive, and when no letter is free.
ConfigDrive keep_drive_in_config(const std::filesystem::path& config, const std::filesystem::path& folder,
                                 bool write);
