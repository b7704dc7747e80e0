// The font configuration that gives pages the stand-ins for the Japanese Windows faces, read by
// fontconfig itself over the system's configuration: no display, no engine.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "page_fonts.h"
#include "support/files.h"

namespace brivane::core {
namespace {

// The families of the face fontconfig draws for `family`.
std::set<std::string> matched_families(FcConfig* config, const std::string& family) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  std::set<std::string> families;
  FcChar8* name = nullptr;
  for (int i = 0;
       match != nullptr && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    families.insert(reinterpret_cast<const char*>(name));
  }
  if (match != nullptr) {
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return families;
}

// The system's configuration is taken whole whatever its file is called, markup characters in
// its folder's name included, and each Windows face is drawn in its stand-in.
TEST(FaceStandInFontConfig, EachWindowsFaceIsDrawnInItsStandInOverTheSystemsConfiguration) {
  FcConfig* empty = FcConfigCreate();
  FcChar8* found = FcConfigGetFilename(empty, nullptr);
  FcConfigDestroy(empty);
  ASSERT_NE(found, nullptr);
  const std::string system = reinterpret_cast<const char*>(found);
  FcStrFree(found);

  testing::TempFolder folder;
  const std::filesystem::path odd = folder.path() / "a&b<c>'d\"e";
  std::filesystem::create_directory(odd);
  testing::write_bytes(odd / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><include>" +
                                               system + "</include></fontconfig>\n");

  for (const std::string& base : {system, (odd / "fonts.conf").string()}) {
    SCOPED_TRACE(base);
    FcConfig* config = FcConfigCreate();
    const std::string text = face_stand_in_font_config(base);
    ASSERT_TRUE(FcConfigParseAndLoadFromMemory(
        config, reinterpret_cast<const FcChar8*>(text.c_str()), FcTrue))
        << text;
    ASSERT_TRUE(FcConfigBuildFonts(config));
    for (const auto& [asked, drawn] : kFaceStandIns) {
      const std::set<std::string> families = matched_families(config, std::string(asked));
      EXPECT_TRUE(families.contains(std::string(drawn)))
          << asked << " is drawn in " << ::testing::PrintToString(families);
    }
    // The faces of the system stay its own.
    EXPECT_TRUE(matched_families(config, "IPAMincho").contains("IPAMincho"));
    FcConfigDestroy(config);
  }
}

}  // namespace
}  // namespace brivane::core
