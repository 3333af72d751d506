#include "driver/run.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace quendrix {
namespace {

// The only state outside the assembly context: whether a break has been handled.
std::atomic_flag break_flag = ATOMIC_FLAG_INIT;

extern "C" void on_user_break(int) {
    if (break_flag.test_and_set())
        return;
    static constexpr char text[] = "User break\n";
    // Only async-signal-safe calls here; the assembly state is not touched.
    [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, text, sizeof text - 1);
    _exit(1);
}

} // namespace

void install_break_handler() {
    struct sigaction action {};
    action.sa_handler = on_user_break;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace quendrix
