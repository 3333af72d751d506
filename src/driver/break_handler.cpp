#include "driver/run.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace quendrix {
namespace {

// The only state outside the assembly context, both for the handler: whether a break has
// been handled, and the output file that it empties.
std::atomic_flag break_flag = ATOMIC_FLAG_INIT;
std::atomic<int> output_to_empty{-1};
static_assert(std::atomic<int>::is_always_lock_free); // safe to read in a handler

extern "C" void on_user_break(int) {
    if (break_flag.test_and_set())
        return;
    static constexpr char text[] = "User break\n";
    // Only async-signal-safe calls here; the assembly state is not touched.
    [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, text, sizeof text - 1);
    if (const int output = output_to_empty.load(); output >= 0) {
        [[maybe_unused]] int also_ignored = ftruncate(output, 0);
    }
    _exit(1);
}

} // namespace

void install_break_handler() {
    struct sigaction action {};
    action.sa_handler = on_user_break;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

void set_output_to_empty_on_break(int descriptor) {
    output_to_empty.store(descriptor);
}

} // namespace quendrix
