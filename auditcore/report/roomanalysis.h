#pragma once

#include <QString>

#include "platform/money.h"

// Rep_KF_FWFX answers the manager's questions about the rooms (how many were
// sold, how full the house was, what they earned and at what average rate),
// broken down the ways rooms are sold, and set beside the periods one compares
// a day with. It is summed from the day's room report rows rather than from the
// front desk's tables, so it must run after that report and agrees with it.
namespace auditcore {

struct RoomFigures {
  platform::Money fs;   // rooms sold (room nights)
  platform::Money rzl;  // occupancy in percent, two decimals
  platform::Money fz;   // room revenue
  platform::Money fj;   // average room rate, two decimals
};

// Rebuilds the rows of business day dateText.
void CreateFWFXReport(const QString &dateText);

// Inserts the data row of one item with its filter on Rep_KF_YY.
void WriteRoomAnalysisRow(const QString &dateText, const QString &item, const QString &filter, qint64 roomCount);

// The four figures of a filter over one period (kinds as for the income report).
// Rows of bills only: the house bill and the payment-type rows are no rooms.
RoomFigures RoomAnalysisFigures(const QString &periodStart, const QString &dateText, const QString &filter,
                                qint64 roomCount, int periodKind);

// numerator / denominator in hundredths, nearest, an exact half to the even one.
platform::Money RoundedQuotient(qint64 numerator, qint64 denominator);

}  // namespace auditcore
