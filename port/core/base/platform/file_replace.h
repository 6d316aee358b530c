// Replacing a file's whole contents so that a crash at any moment leaves
// either the old or the new contents, and the file stays as the user set it
// up. One small file per platform implements it.
#pragma once

#include <string>

namespace port::platform {

// Writes `data` to a temporary file beside the file ("<file>.tmp"), syncs
// it, renames it over the file and syncs the folder. A symbolic link is
// followed: its final target is replaced and the link stays a link. An
// existing file keeps its permission bits; one that is read-only (no write
// permission for its owner, or none for this process) is refused with
// EACCES and left alone. The temporary file is removed on every failure.
// 0, or the system's error number.
int file_replace(const std::string& path, const std::string& data);

}  // namespace port::platform
