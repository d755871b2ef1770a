#pragma once

#include <QDateTime>
#include <QString>

#include "platform/money.h"

// How each bill's charges were paid, as Rep_KF_FK rows, once as posted
// (iFlag 0) and once as settled at checkout (iFlag 1). These rows are part of
// the day's audit and are written inside its transaction.
namespace auditcore {

// Rows of one bill for business day dateText, iFlag 0: charges paid on the spot
// within the window, the house bill's write-offs, or (other bills) the
// allocation of the window's funds and the previous day's credit to the
// previous day's outstanding amounts and the window's charges. Also stores the
// payment method of on-the-spot charges that have none. fh is the room of the
// bill's first written line, the room of its credit rows.
void BuildPostingViewPayments(const QString &dh, const QString &fh, const QString &dateText,
                              const QDateTime &windowStart, const QDateTime &windowEnd);

// Rows of one settled bill, iFlag 1: all payments of the stay allocated to all
// its charges (the house bill: its on-the-spot charges and write-offs).
void BuildCheckoutViewPayments(const QString &dh, const QString &fh, const QString &dateText,
                               const QDateTime &windowStart, const QDateTime &windowEnd);

// The front desk writes a spot payment a moment after its charge, so the
// payment taken within three seconds of paidAt names the method; without
// one the charge counts as cash ("现金").
QString LookupOnSpotPayMethod(const QString &dh, const QString &fh, const QDateTime &paidAt);

// One Rep_KF_FK row; nothing when je is 0. An empty zfsj leaves the payment
// time NULL.
void InsertPaymentRow(const QString &dh, const QString &fh, const QString &dateText, const QString &xmlx,
                      const QString &xmlb, const QString &zffs, const QString &zfsj, platform::Money je, int iFlag);

}  // namespace auditcore
