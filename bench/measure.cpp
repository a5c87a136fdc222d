// measure REPORT COMMAND [ARGS...]: runs COMMAND and writes what it cost to the
// file REPORT, one line: CPU seconds (user + system, microsecond resolution)
// and peak resident memory in KB. Exits with the command's status.
//
// bench/compare.sh builds it with the system's C++ compiler: GNU time reports
// in hundredths of a second and bash's `times` in thousandths, both too coarse
// to subtract a 2 ms start-up from a half-second run and trust the rest.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: measure REPORT COMMAND [ARGS...]\n");
        return 2;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("measure: fork");
        return 2;
    }
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        std::fprintf(stderr, "measure: %s: %s\n", argv[2], std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("measure: wait4");
            return 2;
        }
    }
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::FILE* report = std::fopen(argv[1], "w");
    if (report == nullptr) {
        std::perror("measure: report");
        return 2;
    }
    std::fprintf(report, "%.6f %ld\n", cpu, usage.ru_maxrss);
    std::fclose(report);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
