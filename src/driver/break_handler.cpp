// The console break: the one piece of the run that needs the operating system's own calls.

#include "core/messages.h"
#include "driver/run.h"

#include <atomic>
#include <csignal>
#include <cstdlib>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace quendrix {
namespace {

// The only state outside the assembly context: whether a break has been handled.
std::atomic_flag break_flag = ATOMIC_FLAG_INIT;

// Writes the text to standard error without the stream's buffer or lock.
void write_unbuffered(const char* text, std::size_t length) {
#if defined(_WIN32)
    [[maybe_unused]] const int ignored = _write(2, text, static_cast<unsigned>(length));
#else
    [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, text, length);
#endif
}

extern "C" void on_user_break(int) {
    if (break_flag.test_and_set())
        return;
    // Only calls that are safe in a signal handler; the assembly state is not touched.
    static constexpr char NEWLINE[] = "\n";
    write_unbuffered(msg::USER_BREAK, sizeof msg::USER_BREAK - 1);
    write_unbuffered(NEWLINE, 1);
    std::_Exit(1);
}

} // namespace

void install_break_handler() {
#if defined(_WIN32)
    std::signal(SIGINT, on_user_break); // the runtime calls it on a thread of its own
#else
    struct sigaction action {};
    action.sa_handler = on_user_break;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
#endif
}

} // namespace quendrix
