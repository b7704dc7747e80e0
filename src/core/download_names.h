#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace brivane::core {

// The folder downloads are saved in: the desktop's Downloads folder, or ~/Downloads when the
// desktop names none.
std::filesystem::path downloads_folder();

// The name a download suggests, made safe to save under in the downloads folder: only what
// follows the last '/' or '\', without control, line break or invisible formatting characters,
// surrounding spaces or leading dots (so it is never hidden and never climbs out of the folder),
// and short enough for the file system. Nothing left gives "download".
std::string safe_download_name(std::string_view suggested);

// A path in `folder` for `name` that no file takes (a dangling link or the engine's partial
// "<name>.wkdownload" counts) and `claimed` does not hold for: `name` itself, else
// "stem (1).ext", "stem (2).ext", ...
std::filesystem::path unused_download_path(
    const std::filesystem::path& folder, const std::string& name,
    const std::function<bool(const std::filesystem::path&)>& claimed);

}  // namespace brivane::core
