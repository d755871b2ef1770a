#pragma once

#include <QString>

#include <stdexcept>

namespace db {

// Where in a statement's text an error lies, counted from 1; 0 when the
// database does not say.
struct ErrorPosition {
  int line = 0;
  int column = 0;
};

// A database error, with the statement it came from.
class Error : public std::runtime_error {
 public:
  enum class Kind {
    Statement,       // the statement (or the request) was refused; the connection stays as it was
    ConnectionLost,  // a connection that was open has gone (the server stopped, the network or the
                     // database file went away); the connection is then closed
  };

  Error(const QString &message, const QString &sql = QString(), Kind kind = Kind::Statement, ErrorPosition position = {})
      : std::runtime_error(message.toStdString()), message_(message), sql_(sql), kind_(kind), position_(position) {}

  const QString &message() const { return message_; }
  const QString &sql() const { return sql_; }
  Kind kind() const { return kind_; }
  bool connectionLost() const { return kind_ == Kind::ConnectionLost; }
  ErrorPosition position() const { return position_; }

 private:
  QString message_;
  QString sql_;
  Kind kind_;
  ErrorPosition position_;
};

}  // namespace db
