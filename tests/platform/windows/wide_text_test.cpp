/*
 * Checks the conversion between UTF-8 and the wide strings Windows takes, and the step from a
 * program path to the form handed to the system, including what is refused.
 */
#include "platform/windows/wide_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(WideText, Utf8AndUtf16RoundTrip) {
  // The last text holds a character beyond 16 bits, which needs a surrogate pair in UTF-16.
  const std::string texts[] = {"", "KAVEL.CFG", "C:\\Wetten\\é", "½ ░▒▓ █", "Ünïcødé 😀"};
  for (const std::string& text : texts) {
    std::wstring wide;
    ASSERT_TRUE(WideFromUtf8(text, wide)) << text;
    EXPECT_EQ(Utf8FromWide(wide), text);
  }
  std::wstring wide;
  ASSERT_TRUE(WideFromUtf8("\xC3\xA9", wide));
  EXPECT_EQ(wide, L"\u00E9");
}

TEST(WideText, BytesThatAreNotUtf8AreRefused) {
  // In turn: a byte UTF-8 never uses, a sequence cut short, Latin-1 text, and an encoded half of a
  // surrogate pair.
  for (const char* bytes : {"\xFF", "a\xC3", "\xE9t\xE9", "\xED\xA0\x80"}) {
    // Filled beforehand so that the test sees a refusal clear it.
    std::wstring wide = L"left over";
    EXPECT_FALSE(WideFromUtf8(bytes, wide)) << bytes;
    EXPECT_TRUE(wide.empty());
  }
}

TEST(WideText, SystemPathNamesNothingForEmptyNulOrBadBytes) {
  std::wstring path;
  EXPECT_FALSE(SystemPath("", path));
  EXPECT_FALSE(SystemPath(std::string("a\0b", 3), path));
  EXPECT_FALSE(SystemPath("bad\xFF", path));
}

TEST(WideText, ShortPathsGoAsTheyAreLongOnesInTheLongForm) {
  std::wstring path;
  ASSERT_TRUE(SystemPath("C:/Wetten/KAVEL.CFG", path));
  EXPECT_EQ(path, L"C:/Wetten/KAVEL.CFG");
  ASSERT_TRUE(SystemPath("\\\\?\\C:\\already", path));
  EXPECT_EQ(path, L"\\\\?\\C:\\already");

  // The path is 261 characters as written, above MAX_PATH's 260. Windows does not tidy paths that
  // begin with \\?\, so the dots and forward slashes must be resolved first.
  const std::string folder(120, 'd');
  ASSERT_TRUE(SystemPath("C:/" + folder + "/" + folder + "/./x/../KAVEL.CFG", path));
  EXPECT_EQ(path, L"\\\\?\\C:\\" + std::wstring(120, L'd') + L"\\" + std::wstring(120, L'd') +
                      L"\\KAVEL.CFG");
  ASSERT_TRUE(SystemPath("\\\\server\\share\\" + folder + "\\" + folder + "\\x", path));
  EXPECT_EQ(path.substr(0, 20), L"\\\\?\\UNC\\server\\share");
}
