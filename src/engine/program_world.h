#pragma once

namespace brivane::engine {

// The script world the program's own calls into pages run in, apart from the pages' scripts.
inline constexpr char kProgramWorld[] = "brivane";

}  // namespace brivane::engine
