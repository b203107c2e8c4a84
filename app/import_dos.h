#pragma once
#include <filesystem>

#include "import/writer.h"

// tolva import dos FOLDER: the folder a drive of the machine in the configuration file, its
// programs on a level of their own on drive C: at `drive`. Prints what it did; the exit status.
int import_dos_folder(const std::filesystem::path& drive, const std::filesystem::path& folder,
                      const import::WriteOptions& options, bool times);
