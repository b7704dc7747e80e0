// Checks the committed button pictures and the program icon by reading their headers:
// every button picture must be a baseline 24-bit JPEG of its exact button size, and the
// icon an opaque 31 x 31 RGB PNG, because the toolbar lays them out pixel for pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kDataDir = BRIVANE_DATA_DIR;

std::vector<std::uint8_t> read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

unsigned be16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (unsigned{b[at]} << 8) | b[at + 1];
}

std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// The frame header of a JPEG: the first start-of-frame segment before the scan data.
struct JpegFrame {
  unsigned marker = 0;  // 0xC0 baseline, 0xC2 progressive, ...
  unsigned precision = 0;
  unsigned height = 0;
  unsigned width = 0;
  unsigned components = 0;
};

std::optional<JpegFrame> jpeg_frame(const std::vector<std::uint8_t>& b) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) {
    return std::nullopt;
  }
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (b[at] != 0xFF) {
      return std::nullopt;
    }
    const unsigned marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte before a marker
      ++at;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) {  // scan data or end of image before any frame
      return std::nullopt;
    }
    const unsigned length = be16(b, at + 2);
    if (length < 2 || at + 2 + length > b.size()) {
      return std::nullopt;
    }
    const bool is_frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (is_frame) {
      if (length < 8) {
        return std::nullopt;
      }
      return JpegFrame{marker, b[at + 4], be16(b, at + 5), be16(b, at + 7), b[at + 9]};
    }
    at += 2 + length;
  }
  return std::nullopt;
}

struct PngHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  unsigned bit_depth = 0;
  unsigned colour_type = 0;
  std::vector<std::string> chunks;  // chunk types in file order
};

std::optional<PngHeader> png_header(const std::vector<std::uint8_t>& b) {
  static const std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() < 8 || !std::equal(std::begin(kSignature), std::end(kSignature), b.begin())) {
    return std::nullopt;
  }
  PngHeader header;
  std::size_t at = 8;
  while (at + 12 <= b.size()) {
    const std::uint32_t length = be32(b, at);
    if (length > b.size() - at - 12) {
      return std::nullopt;
    }
    std::string type(b.begin() + at + 4, b.begin() + at + 8);
    if (type == "IHDR") {
      if (length != 13) {
        return std::nullopt;
      }
      header.width = be32(b, at + 8);
      header.height = be32(b, at + 12);
      header.bit_depth = b[at + 16];
      header.colour_type = b[at + 17];
    }
    header.chunks.push_back(std::move(type));
    at += 12 + length;  // length, type, data, CRC
  }
  return header;
}

struct PictureCase {
  const char* name;
  unsigned width;
  unsigned height;
};

// Every button picture and the size the toolbar expects of it.
const PictureCase kPictures[] = {
    {"back.jpg", 106, 69},      {"forward.jpg", 103, 69},       {"go.jpg", 70, 47},
    {"stop.jpg", 120, 78},      {"refresh.jpg", 100, 65},       {"home.jpg", 100, 66},
    {"translate.jpg", 100, 65}, {"home-settings.jpg", 100, 65}, {"search.jpg", 100, 49},
    {"dictionary.jpg", 84, 51}, {"save.jpg", 90, 62},           {"title.jpg", 100, 65},
};

void PrintTo(const PictureCase& picture, std::ostream* out) {
  *out << picture.name;
}

class PictureFileTest : public testing::TestWithParam<PictureCase> {};

TEST_P(PictureFileTest, IsABaselineColourJpegOfItsButtonSize) {
  const fs::path path = kDataDir / "pictures" / GetParam().name;
  ASSERT_TRUE(fs::is_regular_file(path)) << path;
  const auto frame = jpeg_frame(read_bytes(path));
  ASSERT_TRUE(frame.has_value()) << path << " has no JPEG frame header";
  EXPECT_EQ(frame->marker, 0xC0u) << "not a baseline frame";
  EXPECT_EQ(frame->precision, 8u);
  EXPECT_EQ(frame->components, 3u) << "not 24-bit colour";
  EXPECT_EQ(frame->width, GetParam().width);
  EXPECT_EQ(frame->height, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureFileTest, testing::ValuesIn(kPictures),
                         [](const testing::TestParamInfo<PictureCase>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) {
                               c = '_';
                             }
                           }
                           return name;
                         });

TEST(PictureFolderTest, HoldsExactlyTheListedPictures) {
  std::set<std::string> expected;
  for (const auto& picture : kPictures) {
    expected.insert(picture.name);
  }
  std::set<std::string> found;
  for (const auto& entry : fs::directory_iterator(kDataDir / "pictures")) {
    if (entry.path().extension() == ".jpg") {
      found.insert(entry.path().filename().string());
    }
  }
  EXPECT_EQ(found, expected);
}

TEST(IconFileTest, IsAnOpaqueRgbPngOf31Pixels) {
  const fs::path path = kDataDir / "icons" / "brivane-web.png";
  ASSERT_TRUE(fs::is_regular_file(path)) << path;
  const auto png = png_header(read_bytes(path));
  ASSERT_TRUE(png.has_value()) << path << " is not a readable PNG";
  ASSERT_FALSE(png->chunks.empty());
  EXPECT_EQ(png->chunks.front(), "IHDR");
  EXPECT_EQ(png->chunks.back(), "IEND");
  EXPECT_EQ(png->width, 31u);
  EXPECT_EQ(png->height, 31u);
  EXPECT_EQ(png->bit_depth, 8u);
  EXPECT_EQ(png->colour_type, 2u) << "not RGB without alpha";
  EXPECT_EQ(std::count(png->chunks.begin(), png->chunks.end(), "tRNS"), 0)
      << "a transparency chunk makes the icon see-through";
}

}  // namespace
