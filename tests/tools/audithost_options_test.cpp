// audithost's command line: its own options first, then an export and the
// export's arguments.

#include <gtest/gtest.h>

#include "tools/audithost/options.h"

namespace audithost {
namespace {

TEST(AudithostOptions, HostOptionsComeFirstAndTheExportTakesTheRest) {
  const auto host = parseOptions(
      {"--lib", "x.so", "--close-windows", "250", "--press", "btnOK", "VK_ZWSYB_FK", "-3", "12", "--lib", "", "é"});
  ASSERT_EQ(host.error, "");
  EXPECT_EQ(host.options.library, "x.so");
  EXPECT_EQ(host.options.closeWindowsAfter, 250);
  EXPECT_EQ(host.options.press, "btnOK");
  EXPECT_STREQ(host.options.call->name, "VK_ZWSYB_FK");
  EXPECT_EQ(host.options.integers, (std::vector<int32_t>{-3, 12}));
  EXPECT_EQ(host.options.texts, (std::vector<std::string>{"--lib", "", "é"}));

  const auto bare = parseOptions({"RoomDataChanged", "1", "2024-05-01"});
  ASSERT_EQ(bare.error, "");
  EXPECT_FALSE(bare.options.library || bare.options.closeWindowsAfter);
  EXPECT_STREQ(bare.options.call->name, "RoomDataChanged");
  // --press belongs to --close-windows: alone it is taken for the export's name.
  EXPECT_EQ(parseOptions({"--press", "btnOK", "RoomDataChanged", "1", "x"}).error, "no export is called --press");
}

TEST(AudithostOptions, AWrongCommandLineIsNamed) {
  const struct {
    std::vector<std::string> arguments;
    const char *error;
  } cases[] = {
      {{}, "no export named"},
      {{"--lib", "x.so"}, "no export named"},
      {{"--close-windows", "-1", "AutoRoomCheck"}, "--close-windows takes a number of milliseconds, not '-1'"},
      {{"--close-windows", "soon", "AutoRoomCheck"}, "--close-windows takes a number of milliseconds, not 'soon'"},
      {{"NoSuchExport", "1"}, "no export is called NoSuchExport"},
      {{"DayRoomCheck", "1"}, "DayRoomCheck takes 3 arguments, not 1"},
      {{"DayRoomCheck", "9999999999", "a", "b"}, "argument 1 of DayRoomCheck must be a whole number, not '9999999999'"},
      {{"VK_ZWSYB_YJ", "1", "", "a", "b"}, "argument 2 of VK_ZWSYB_YJ must be a whole number, not ''"},
  };
  for (const auto &c : cases) {
    std::string call;
    for (const std::string &argument : c.arguments) call += argument + " ";
    EXPECT_EQ(parseOptions(c.arguments).error, c.error) << call;
  }
}

}  // namespace
}  // namespace audithost
