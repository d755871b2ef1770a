#pragma once

#include <QFile>
#include <QString>
#include <QTextStream>

#include <memory>
#include <optional>

namespace tools {

// Where the shell's lines come from: a script file, standard input or an -e
// text, or a person at a terminal.
class LineInput {
 public:
  virtual ~LineInput() = default;
  // The next line, without its line break; nothing at the end. `lineOfBatch`
  // (from 1) is the line of the batch being typed, for a prompt.
  virtual std::optional<QString> next(int lineOfBatch) = 0;
};

class TextLines final : public LineInput {
 public:
  explicit TextLines(QString *text) : stream_(text, QIODevice::ReadOnly) {}
  explicit TextLines(std::unique_ptr<QFile> file) : file_(std::move(file)), stream_(file_.get()) {}
  std::optional<QString> next(int lineOfBatch) override;

 private:
  std::unique_ptr<QFile> file_;
  QTextStream stream_;
};

// Lines typed at a terminal, with the prompt "1> ", "2> ", ... of sqlcmd and
// the lines of the session as history (GNU readline).
class TerminalLines final : public LineInput {
 public:
  std::optional<QString> next(int lineOfBatch) override;
};

// Asks at the terminal for a password, not echoing what is typed; nothing
// at the end of input.
std::optional<QString> askPassword();

}  // namespace tools
