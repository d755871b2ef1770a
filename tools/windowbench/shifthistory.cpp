/*
 * Fills a copy's shift history by recording a handover at each eight-hour change, with the clock
 * set to that change, using the audit core's own loads. At 16:00, when hand-in figures load, the
 * day shift first hands in the proposed amount.
 */
#include "tools/windowbench/shifthistory.h"

#include "auditcore/shift/handover.h"
#include "platform/clock.h"

namespace windowbench {

ShiftHistory WriteShiftHistory(const QDate &first, const QDate &last, const QString &shiftOperator) {
  ShiftHistory history;
  // The window checks the shift's bounds only; they are given as its caller does.
  const auto load = [](const QDateTime &at) {
    const QString text = at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return auditcore::LoadHandoverFigures(text, text);
  };
  const QDateTime end(last, QTime(8, 0));
  // Steps are eight hours from 08:00: with first and last one day apart this gives 08:00, 16:00,
  // 00:00 and 08:00, so four handovers.
  for (QDateTime at(first, QTime(8, 0)); at <= end; at = at.addSecs(8 * 3600)) {
    const platform::ClockOverride clock(at);
    auditcore::HandoverFigures handover = load(at);
    if (at.time().hour() == 16) {
      const std::optional<auditcore::HandInFigures> handIn = auditcore::LoadHandInFigures(handover.loadedAt);
      if (handIn) {
        const QString financeUser = handIn->financeUsers.value(0, QStringLiteral("财务"));
        auditcore::HandInToFinance(handover, *handIn,
                                   {shiftOperator, financeUser, QString(), auditcore::ShownAmount(handIn->proposedHandIn), {}});
        ++history.handIns;
        history.lastHandIn = at;
        // Reloaded so that the recorded handover follows the hand-in.
        handover = load(at);
      }
    }
    auditcore::RecordHandover(handover, shiftOperator, QString());
    ++history.handovers;
    history.lastHandover = at;
  }
  return history;
}

}  // namespace windowbench
