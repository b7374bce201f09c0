#pragma once
// What a file's name says of its kind.
#include <filesystem>
#include <string>

namespace yule {

// The extension of `path`'s name, dot included, in lower case (ASCII only): ".pdf" for
// "Card.PDF", "" for a name without one. Every option and target that picks a kind of file by its
// name asks this.
std::string extensionOf(const std::filesystem::path& path);

}  // namespace yule
