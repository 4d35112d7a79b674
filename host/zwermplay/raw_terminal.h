#pragma once
// The terminal as a keyboard while music plays: keys arrive one by one,
// without echo and without waiting for Enter; Ctrl-C still interrupts. The
// terminal's own settings come back when the RawTerminal ends, at exit, and
// on every signal that ends or stops the program (a program stopped with
// Ctrl-Z takes the keys again when it is continued).

#include <string>

namespace zwermplay {

class RawTerminal {
 public:
  // Takes the terminal at fd; does nothing when fd is not a terminal. One at a time.
  explicit RawTerminal(int fd);
  ~RawTerminal();
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  bool active() const { return active_; }
  // What was typed since the last call; never waits.
  std::string ReadTyped();

 private:
  int fd_;
  bool active_ = false;
};

// The terminal's width in columns, 0 when fd is not a terminal or does not say.
int TerminalColumns(int fd);

}  // namespace zwermplay
