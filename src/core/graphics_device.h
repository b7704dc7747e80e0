#pragma once

#include <filesystem>

namespace brivane::core {

// True when this user can draw with a GPU: `devices` holds a DRM render node ("renderD128",
// ...) that the user may open for reading and writing. Without one, OpenGL runs in software
// (Mesa's llvmpipe), which is slower and heavier than drawing without it.
bool has_usable_gpu(const std::filesystem::path& devices);

// has_usable_gpu() for this machine's /dev/dri, looked at once: GTK's renderer and the page
// engine decide by the same answer.
bool machine_has_usable_gpu();

}  // namespace brivane::core
