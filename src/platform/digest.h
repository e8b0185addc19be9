// SHA-256 digests of data and of files, in lower-case hexadecimal.
#pragma once
#include <cstddef>
#include <string>

namespace platform {

std::string sha256Hex(const void* data, std::size_t n);

// The digest of the regular file `path` (opened once, no device or pipe);
// false when it cannot be read.
bool sha256File(const std::string& path, std::string* hex);

} // namespace platform
