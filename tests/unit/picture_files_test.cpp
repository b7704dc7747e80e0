// Checks the committed button pictures and the program icon by reading their headers:
// every button picture must be a baseline 24-bit JPEG of its exact button size, and the
// icon an opaque 31 x 31 RGB PNG, because the toolbar lays them out pixel for pixel. Each
// picture comes again at twice the pixels for screens with a scale factor of 2, and must
// show the same drawing.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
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

// Every button picture and the size the toolbar expects of it, then the same pictures at
// twice the pixels.
const PictureCase kPictures[] = {
    {"back.jpg", 106, 69},      {"forward.jpg", 103, 69},       {"go.jpg", 70, 47},
    {"stop.jpg", 120, 78},      {"refresh.jpg", 100, 65},       {"home.jpg", 100, 66},
    {"translate.jpg", 100, 65}, {"home-settings.jpg", 100, 65}, {"search.jpg", 100, 49},
    {"dictionary.jpg", 84, 51}, {"save.jpg", 90, 62},           {"title.jpg", 100, 65},
};
const PictureCase kTwicePictures[] = {
    {"back@2x.jpg", 212, 138},       {"forward@2x.jpg", 206, 138},       {"go@2x.jpg", 140, 94},
    {"stop@2x.jpg", 240, 156},       {"refresh@2x.jpg", 200, 130},       {"home@2x.jpg", 200, 132},
    {"translate@2x.jpg", 200, 130},  {"home-settings@2x.jpg", 200, 130}, {"search@2x.jpg", 200, 98},
    {"dictionary@2x.jpg", 168, 102}, {"save@2x.jpg", 180, 124},          {"title@2x.jpg", 200, 130},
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

std::string case_name(const testing::TestParamInfo<PictureCase>& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) {
      c = '_';
    }
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureFileTest, testing::ValuesIn(kPictures), case_name);
INSTANTIATE_TEST_SUITE_P(TwicePictures, PictureFileTest, testing::ValuesIn(kTwicePictures),
                         case_name);

// A decoded picture, released with its last user.
using Pixbuf = std::unique_ptr<GdkPixbuf, decltype(&g_object_unref)>;

Pixbuf decode(const fs::path& path) {
  GError* error = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
  if (error) {
    ADD_FAILURE() << path << ": " << error->message;
    g_error_free(error);
  }
  return Pixbuf(pixbuf, &g_object_unref);
}

// The mean difference of two pictures of one size, over every channel of every pixel, 0 to 255.
double mean_difference(GdkPixbuf* a, GdkPixbuf* b) {
  const int width = gdk_pixbuf_get_width(a);
  const int height = gdk_pixbuf_get_height(a);
  const int channels = gdk_pixbuf_get_n_channels(a);
  const guchar* pa = gdk_pixbuf_read_pixels(a);
  const guchar* pb = gdk_pixbuf_read_pixels(b);
  double sum = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width * channels; ++x) {
      sum += std::abs(pa[y * gdk_pixbuf_get_rowstride(a) + x] -
                      pb[y * gdk_pixbuf_get_rowstride(b) + x]);
    }
  }
  return sum / (static_cast<double>(width) * height * channels);
}

TEST(TwicePictureTest, ShowsTheSameDrawingAsItsPicture) {
  // Pictures of one drawing differ by about 6 of 255 once scaled to one size; different
  // drawings, such as the Back arrow with its head lower on the face, by 20 and more.
  constexpr double kSameDrawing = 10;
  for (std::size_t i = 0; i < std::size(kPictures); ++i) {
    const auto picture = decode(kDataDir / "pictures" / kPictures[i].name);
    const auto twice = decode(kDataDir / "pictures" / kTwicePictures[i].name);
    ASSERT_TRUE(picture && twice);
    const Pixbuf scaled(
        gdk_pixbuf_scale_simple(twice.get(), gdk_pixbuf_get_width(picture.get()),
                                gdk_pixbuf_get_height(picture.get()), GDK_INTERP_BILINEAR),
        &g_object_unref);
    EXPECT_LT(mean_difference(picture.get(), scaled.get()), kSameDrawing)
        << kTwicePictures[i].name << " against " << kPictures[i].name;
  }
  // The measure tells different drawings apart.
  const auto home_settings = decode(kDataDir / "pictures" / "home-settings.jpg");
  const auto translate = decode(kDataDir / "pictures" / "translate.jpg");
  EXPECT_GT(mean_difference(home_settings.get(), translate.get()), kSameDrawing);
}

TEST(PictureFolderTest, HoldsExactlyTheListedPictures) {
  std::set<std::string> expected;
  for (const auto& picture : kPictures) {
    expected.insert(picture.name);
  }
  for (const auto& picture : kTwicePictures) {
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
