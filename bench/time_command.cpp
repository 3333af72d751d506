// Runs a command several times and reports its wall time and peak memory.
//
//   quendrix_bench_time RUNS OUT ERR FOLDER -- PROGRAM ARGS...
//
// Every run starts in FOLDER; the first run's standard output and standard error go to
// the files OUT and ERR, later runs' to /dev/null. Prints one line:
//   status=S median=SECONDS min=SECONDS max=SECONDS peak_kib=KIB
// with the first run's exit status, the wall times over all runs and the largest resident
// set size of any run (from wait4).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct RunResult {
    int status;
    double seconds;
    long peak_kib;
};

RunResult run_once(char** command, const char* folder, const char* out, const char* err) {
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        std::exit(2);
    }
    if (child == 0) {
        int out_fd = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err_fd = open(err, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out_fd < 0 || err_fd < 0 || chdir(folder) != 0)
            _exit(127);
        dup2(out_fd, STDOUT_FILENO);
        dup2(err_fd, STDERR_FILENO);
        execvp(command[0], command);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) < 0) {
        std::perror("wait4");
        std::exit(2);
    }
    auto end = std::chrono::steady_clock::now();
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return {code, std::chrono::duration<double>(end - start).count(), usage.ru_maxrss};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 7 || std::strcmp(argv[5], "--") != 0) {
        std::fputs("usage: quendrix_bench_time RUNS OUT ERR FOLDER -- PROGRAM ARGS...\n", stderr);
        return 2;
    }
    int runs = std::max(1, std::atoi(argv[1]));
    std::vector<double> times;
    long peak = 0;
    int first_status = 0;
    for (int i = 0; i < runs; ++i) {
        RunResult result = i == 0 ? run_once(argv + 6, argv[4], argv[2], argv[3])
                                  : run_once(argv + 6, argv[4], "/dev/null", "/dev/null");
        if (i == 0)
            first_status = result.status;
        times.push_back(result.seconds);
        peak = std::max(peak, result.peak_kib);
    }
    std::sort(times.begin(), times.end());
    double median = times.size() % 2 == 1
                        ? times[times.size() / 2]
                        : (times[times.size() / 2 - 1] + times[times.size() / 2]) / 2;
    std::printf("status=%d median=%.6f min=%.6f max=%.6f peak_kib=%ld\n", first_status, median,
                times.front(), times.back(), peak);
    return 0;
}
