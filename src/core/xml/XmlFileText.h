#pragma once

// The text a tree is read from, with every line break as CR LF: a file is
// read as lines joined with CR LF, so a lone CR or a lone LF is a line break
// too. Nearly every file already has CR LF throughout; it is then handed on
// as it is, without a second pass.

#include <filesystem>
#include <string>
#include <string_view>

namespace tessaly::xml {

// The file's bytes with CR LF line breaks. Throws XmlFileError naming the
// file and the system's reason when it cannot be opened or read.
std::string ReadTextFileWithCrLf(const std::filesystem::path& path);
// The text with CR LF line breaks (a copy even when nothing changes).
std::string WithCrLfLineBreaks(std::string_view text);

}  // namespace tessaly::xml
