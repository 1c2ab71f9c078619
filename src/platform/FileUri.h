// File URIs ("file:///home/me/song.xm"), as desktop programs hand paths to
// one another.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The URI of a path (made absolute from the current folder), with every byte
// outside the unreserved characters and "/" percent-encoded.
std::string fileUri(const std::string& path);

// The local path a "file:" URI names (an empty or "localhost" host), its
// percent escapes decoded; empty for any other URI, or one whose path would
// hold a zero byte.
std::string pathOfFileUri(std::string_view uri);

} // namespace platform
