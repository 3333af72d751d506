#pragma once
// The one way out of a run that cannot go on: thrown by `fatal_error` and by fatal
// statement errors, caught where the run ends, which writes the output and returns.

namespace quendrix {

struct FatalError {
    int status = 1;
};

} // namespace quendrix
