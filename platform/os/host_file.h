#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace os {

// The whole host file, byte for byte; throws std::runtime_error ("cannot read PATH") when it
// cannot be opened or read.
std::string read_whole_file(const std::filesystem::path& path);
// The same with the reason in `ec` (and nothing read) in place of the exception.
std::string read_whole_file(const std::filesystem::path& path, std::error_code& ec);

// All of `bytes` to the descriptor, going on after a short or interrupted write; false, with
// errno saying why, when it fails.
bool write_all(int fd, std::string_view bytes);

// Copies the folder `from` to `to`, which must not exist yet: its folders and files with their
// permissions, what a link names in place of the link. A device, FIFO or socket in the tree is
// an error (ec), as are the first failed copy's reasons; what was made so far stays.
void copy_tree(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);

}  // namespace os
