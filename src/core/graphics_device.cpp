#include "graphics_device.h"

#include <fcntl.h>
#include <unistd.h>

namespace brivane::core {

bool has_usable_gpu(const std::filesystem::path& devices) {
  std::error_code error;
  for (const auto& device : std::filesystem::directory_iterator(devices, error)) {
    // The effective user decides, as it does when the graphics library opens the node.
    if (device.path().filename().string().starts_with("renderD") &&
        ::faccessat(AT_FDCWD, device.path().c_str(), R_OK | W_OK, AT_EACCESS) == 0) {
      return true;
    }
  }
  return false;
}

bool machine_has_usable_gpu() {
  static const bool usable = has_usable_gpu("/dev/dri");
  return usable;
}

}  // namespace brivane::core
