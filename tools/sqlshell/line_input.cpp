#include "line_input.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <termios.h>
#include <unistd.h>

#include <readline/history.h>
#include <readline/readline.h>

namespace tools {

std::optional<QString> TextLines::next(int) {
  QString line;
  if (!stream_.readLineInto(&line)) return std::nullopt;
  return line;
}

std::optional<QString> TerminalLines::next(int lineOfBatch) {
  char *typed = readline(QStringLiteral("%1> ").arg(lineOfBatch).toUtf8().constData());
  if (!typed) {
    std::fputc('\n', stdout);
    return std::nullopt;
  }
  if (*typed) add_history(typed);
  const QString line = QString::fromUtf8(typed);
  std::free(typed);
  return line;
}

std::optional<QString> askPassword() {
  std::fputs("Password: ", stderr);
  std::fflush(stderr);
  termios saved{};
  const bool quiet = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (quiet) {
    termios silent = saved;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
  }
  std::string typed;
  bool ended = false;
  for (int c = std::fgetc(stdin); c != '\n'; c = std::fgetc(stdin)) {
    if (c == EOF) {
      ended = true;
      break;
    }
    typed += static_cast<char>(c);
  }
  if (quiet) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  std::fputc('\n', stderr);
  if (ended && typed.empty()) return std::nullopt;
  if (!typed.empty() && typed.back() == '\r') typed.pop_back();
  return QString::fromStdString(typed);
}

}  // namespace tools
