// A small program for the log's crash cases: it starts the runner's log in
// the folder given first, logs one warning, then dies of the signal named
// second (SIGSEGV through a real invalid write, SIGILL through a trap
// instruction, SIGABRT through abort(), the others raised).
#include <QtGlobal>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "runner/log/message_log.h"

namespace {

// Kept out of the optimiser's sight, so that the write really happens.
volatile int* volatile nowhere = nullptr;

[[noreturn]] void die(const char* name) {
  if (std::strcmp(name, "SIGSEGV") == 0) *nowhere = 1;
  if (std::strcmp(name, "SIGILL") == 0) __builtin_trap();
  if (std::strcmp(name, "SIGABRT") == 0) std::abort();
  if (std::strcmp(name, "SIGBUS") == 0) std::raise(SIGBUS);
  if (std::strcmp(name, "SIGFPE") == 0) std::raise(SIGFPE);
  std::_Exit(3);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const tavrel::runner::log::MessageLog log(argv[1]);
  qWarning("about to die of %s", argv[2]);
  die(argv[2]);
}
