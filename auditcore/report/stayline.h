#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>

#include "auditcore/report/reportsql.h"
#include "db/core/field.h"
#include "db/core/query.h"
#include "platform/money.h"

// What the two passes of the daily room report share.
namespace auditcore::roomreport {

// One row of a stay query: a stay line of a bill with the bill's own columns.
struct StayLine {
  QString dh;
  QString fh;
  int zt = 0;
  db::Field ldate;
  db::Field lddate;
  QString jffs;
  platform::Money fj;
  double ts = 0;
  bool zdf = false;
  QString name;
  QString tzfh;  // the bill's main room
  QString lx;    // the bill's guest kind
  QString hykh;
  QString xydwname;

  static StayLine fromRow(const db::Query &query);
  bool isHouseBill() const { return dh == reportsql::kHouseBill; }
  // Member card or contract company by guest kind.
  QString memberOrCompany() const;
};

// For a bill with several rooms, the rows of the other rooms name the rooms
// the party held that day (still occupied or left during the window), each
// followed by ",", so the front desk sees them together.
QString roomListOf(const StayLine &line, const QString &fh, const reportsql::ReportDay &day);

// Rooms of the house bill written by the posting-date pass of this call.
using WrittenRooms = QSet<QString>;

WrittenRooms runPostingPass(const reportsql::ReportDay &day);
void runCheckoutPass(const reportsql::ReportDay &day, const WrittenRooms &houseRoomsWritten);

// Lets the message loop run and pauses briefly after a stay line.
void pauseAfterLine();

}  // namespace auditcore::roomreport
