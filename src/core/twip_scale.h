#pragma once

namespace brivane::core {

// A box on the screen in pixels.
struct PixelBox {
  int x, y, width, height;
  bool operator==(const PixelBox&) const = default;
};

// Turns twips (1/1440 inch) into pixels at the user's font resolution, so that controls grow
// with their text: twips per pixel is 1440 / dpi, 15 at the standard 96 dpi. The resolution
// comes as the desktop's font settings hold it (Xft/DPI), in 1024ths of a dot per inch. A
// smaller or unknown resolution keeps the standard layout: text then has room to spare and is
// never cut.
class TwipScale {
 public:
  static constexpr int kStandardDpi = 96;
  static constexpr int kTwipsPerInch = 1440;

  // The standard resolution.
  constexpr TwipScale() = default;
  // `dpi_1024ths` <= 0: unknown.
  static TwipScale from_font_resolution(int dpi_1024ths);

  // Dots per inch in 1024ths, never below the standard 96.
  int dpi_1024ths() const { return dpi_1024ths_; }
  bool operator==(const TwipScale&) const = default;

  // The nearest whole pixel; halves go up, so a length moved by whole pixels keeps its size.
  int pixels(int twips) const;
  // Each edge is rounded on its own, so boxes that meet or overlap in twips meet or overlap
  // the same way in pixels.
  PixelBox box(int left, int top, int width, int height) const;

 private:
  explicit constexpr TwipScale(int dpi_1024ths) : dpi_1024ths_(dpi_1024ths) {}

  int dpi_1024ths_ = kStandardDpi * 1024;
};

}  // namespace brivane::core
