#pragma once
// The internal commands that need nothing of the batch machinery. Each takes the text that
// followed its name on the command line, untouched ("\tolvacga" for "cd\tolvacga"), and
// reports failures on standard output as DOS does; a dos::Error that escapes is reported by
// the interpreter.
#include <optional>
#include <string>
#include <string_view>

#include "platform/command/console.h"

namespace command {

// directory_commands.cc
// The one name a command takes; nullopt (and the message said) for none or several.
std::optional<std::string> one_name(Console& console, std::string_view args);
void change_drive(Console& console, char drive);
void chdir_command(Console& console, std::string_view args);
void mkdir_command(Console& console, std::string_view args);
void rmdir_command(Console& console, std::string_view args);

// dir_command.cc
void dir_command(Console& console, std::string_view args);

// copy_command.cc
void copy_command(Console& console, std::string_view args);

// file_commands.cc
void type_command(Console& console, std::string_view args);
void del_command(Console& console, std::string_view args);
void ren_command(Console& console, std::string_view args);

// environment_commands.cc
void set_command(Console& console, std::string_view args);
void path_command(Console& console, std::string_view args);
void prompt_command(Console& console, std::string_view args);

// console_commands.cc
void cls_command(Console& console, std::string_view args);
void pause_command(Console& console, std::string_view args);
void ver_command(Console& console, std::string_view args);

}  // namespace command
