#pragma once

// The exports of libauditlib.so, for the front-desk client. Integers are 32-bit;
// texts are NUL-terminated UTF-8 (a null pointer is an empty text). No error
// leaves the library as an exception: an error that the host must see returns
// AUDITLIB_ERROR_RAISED, and AuditLibLastError() gives its text.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define AUDITLIB_API __attribute__((visibility("default")))
#define AUDITLIB_ERROR_RAISED (-1000)

AUDITLIB_API int32_t ShowVKRoomCheck(int32_t DbKind, const char *Operator);
AUDITLIB_API int32_t AutoRoomCheck(int32_t DbKind, const char *Operator);
AUDITLIB_API int32_t SGRoomCheck(int32_t DbKind, const char *Operator);
AUDITLIB_API int32_t DayRoomCheck(int32_t DbKind, const char *Date, const char *Operator);
AUDITLIB_API int32_t DayRoomCheckEx(int32_t DbKind, const char *Date, const char *Operator);
AUDITLIB_API int32_t RoomDataChanged(int32_t DbKind, const char *Date);
AUDITLIB_API int32_t VK_JBCheck(int32_t DbKind, const char *Start, const char *End, const char *Operator);
AUDITLIB_API int32_t VK_KTXBB(int32_t DbKind, const char *ReportName);
AUDITLIB_API int32_t VK_JB(int32_t DbKind, const char *Start, const char *End, const char *Operator);
AUDITLIB_API int32_t VK_ZWSYB_FK(int32_t DbKind, int32_t Mode, const char *Operator, const char *Dh, const char *SyIds);
AUDITLIB_API int32_t VK_ZWSYB_YJ(int32_t DbKind, int32_t Mode, const char *Operator, const char *Dh);
AUDITLIB_API int32_t VK_ZWSYB_CXFPYJ(int32_t DbKind, const char *Operator, const char *Dh);

// The text of the error behind the last AUDITLIB_ERROR_RAISED of this thread.
AUDITLIB_API const char *AuditLibLastError(void);

#ifdef __cplusplus
}
#endif
