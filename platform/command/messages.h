/*
 * Fixed texts for the interpreter to show, with one function that turns a DOS error into its
 * wording. The constants are views of string literals, so they stay valid for the whole run and
 * can be passed around without copying. None of them ends in a line end: whoever prints one adds
 * it where the line is to end, and leaves it off to keep the cursor behind a question.
 */
#pragma once
// The interpreter's messages, as DOS words them.
#include <string>
#include <string_view>

#include "platform/dos/error.h"

namespace command::msg {

inline constexpr std::string_view kBadCommand = "Bad command or file name";
inline constexpr std::string_view kInvalidDirectory = "Invalid directory";
inline constexpr std::string_view kInvalidDrive = "Invalid drive specification";
inline constexpr std::string_view kFileNotFound = "File not found";
inline constexpr std::string_view kInvalidFilenameOrNotFound = "Invalid filename or file not found";
inline constexpr std::string_view kPathNotFound = "Path not found";
inline constexpr std::string_view kAccessDenied = "Access denied";
inline constexpr std::string_view kRequiredParameter = "Required parameter missing";
inline constexpr std::string_view kInvalidParameters = "Invalid number of parameters";
inline constexpr std::string_view kInvalidParameter = "Invalid parameter";
inline constexpr std::string_view kTooManyParameters = "Too many parameters";
inline constexpr std::string_view kSyntaxError = "Syntax error";
inline constexpr std::string_view kFileCreationError = "File creation error";
inline constexpr std::string_view kInsufficientDisk = "Insufficient disk space";
// The space at the end, here and in kWriteFault, belongs to the text because a device name is
// joined on: with "CON" it reads "Read fault error reading device CON".
inline constexpr std::string_view kReadFault = "Read fault error reading device ";
inline constexpr std::string_view kWriteFault = "Write fault error writing device ";
inline constexpr std::string_view kCopiedOntoItself = "File cannot be copied onto itself";
inline constexpr std::string_view kContentLost = "Content of destination lost before copy";
inline constexpr std::string_view kDuplicateOrNotFound = "Duplicate file name or File not found";
inline constexpr std::string_view kUnableToCreateDirectory = "Unable to create directory";
// The only text that spans two lines. The break inside it is CR LF, as a DOS screen needs: LF
// alone would move down without going back to the first column.
inline constexpr std::string_view kUnableToRemoveDirectory =
    "Invalid path, not directory,\r\nor directory not empty";
inline constexpr std::string_view kAreYouSure = "Are you sure (Y/N)?";
inline constexpr std::string_view kPressAnyKey = "Press any key to continue . . .";
inline constexpr std::string_view kOutOfEnvironment = "Out of environment space";
inline constexpr std::string_view kNoPath = "No Path";
inline constexpr std::string_view kEchoIsOn = "ECHO is on";
inline constexpr std::string_view kEchoIsOff = "ECHO is off";
inline constexpr std::string_view kBatchFileMissing = "Batch file missing";
inline constexpr std::string_view kLabelNotFound = "Label not found";
// Ends in a space, unlike kAreYouSure, so the typed answer stands apart from the question.
inline constexpr std::string_view kTerminateBatch = "Terminate batch job (Y/N)? ";
inline constexpr std::string_view kProgramTooBig = "Program too big to fit in memory";
inline constexpr std::string_view kPipesUnsupported = "Pipes are not supported";
inline constexpr std::string_view kVersion = "Tolva virtual DOS Version 3.30";

// What DOS says when an operation fails with this error.
std::string for_error(const dos::Error& error);

}  // namespace command::msg
