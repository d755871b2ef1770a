#pragma once

// The audit library's exports the host can call, with the arguments each takes.
namespace audithost {

struct Signature {
  const char *name;
  const char *arguments;  // 'i' integer, 's' text
  bool window = false;    // shows a window and waits until someone closes it
};

constexpr Signature kExports[] = {
    {"ShowVKRoomCheck", "is", true}, {"AutoRoomCheck", "is"},        {"SGRoomCheck", "is", true},
    {"DayRoomCheck", "iss"},         {"DayRoomCheckEx", "iss"},      {"RoomDataChanged", "is"},
    {"VK_JBCheck", "isss", true},    {"VK_KTXBB", "is", true},       {"VK_JB", "isss", true},
    {"VK_ZWSYB_FK", "iisss"},        {"VK_ZWSYB_YJ", "iiss"},        {"VK_ZWSYB_CXFPYJ", "iss"},
};

}  // namespace audithost
