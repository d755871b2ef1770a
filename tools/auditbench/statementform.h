#pragma once

// A statement of the audit with its literals taken out: the form is the text,
// blanks collapsed, with '?' where a quoted text stood and '#' where a number
// did; the literals are kept in the order they appear, so that the form's
// n-th literal can be bound as parameter n.

#include <QString>

#include <vector>

namespace auditbench {

struct Literal {
  QString value;  // a text without its quotes ('' read as '), or a number as written
  bool isText = false;
};

struct StatementForm {
  QString form;
  std::vector<Literal> literals;
};

StatementForm formOf(const QString &sql);

}  // namespace auditbench
