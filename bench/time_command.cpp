// Runs a command several times and reports its wall time, CPU time and peak memory.
//
//   quendrix_bench_time RUNS OUT ERR FOLDER -- PROGRAM ARGS...
//
// Every run starts in FOLDER; the first run's standard output and standard error go to
// the files OUT and ERR, later runs' to /dev/null. Prints one line:
//   status=S median=SECONDS min=SECONDS max=SECONDS peak_kib=KIB
//   cpu_median=SECONDS cpu_min=SECONDS cpu_max=SECONDS
// with the first run's exit status, the wall times over all runs, the largest resident
// set size of any run and the CPU times (user and system time of the whole process, all
// its threads, from wait4).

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
    double cpu_seconds;
    long peak_kib;
};

double seconds_of(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

struct Spread {
    double median;
    double min;
    double max;
};

Spread spread_of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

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
    return {code, std::chrono::duration<double>(end - start).count(),
            seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime), usage.ru_maxrss};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 7 || std::strcmp(argv[5], "--") != 0) {
        std::fputs("usage: quendrix_bench_time RUNS OUT ERR FOLDER -- PROGRAM ARGS...\n", stderr);
        return 2;
    }
    int runs = std::max(1, std::atoi(argv[1]));
    std::vector<double> times;
    std::vector<double> cpu_times;
    long peak = 0;
    int first_status = 0;
    for (int i = 0; i < runs; ++i) {
        RunResult result = i == 0 ? run_once(argv + 6, argv[4], argv[2], argv[3])
                                  : run_once(argv + 6, argv[4], "/dev/null", "/dev/null");
        if (i == 0)
            first_status = result.status;
        times.push_back(result.seconds);
        cpu_times.push_back(result.cpu_seconds);
        peak = std::max(peak, result.peak_kib);
    }
    const Spread wall = spread_of(times);
    const Spread cpu = spread_of(cpu_times);
    std::printf("status=%d median=%.6f min=%.6f max=%.6f peak_kib=%ld cpu_median=%.6f "
                "cpu_min=%.6f cpu_max=%.6f\n",
                first_status, wall.median, wall.min, wall.max, peak, cpu.median, cpu.min, cpu.max);
    return 0;
}
