#pragma once
// Running another program from a test the way a player or a script starts it: an argument vector
// (no shell, so nothing in an argument is read as shell syntax), stdout and stderr into files or
// one file, extra environment variables, and its exit code.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace convoy::support {

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Our environment with the command's variables laid over it.
inline std::vector<std::string> Environment(const std::vector<std::string>& over) {
    std::vector<std::string> all;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        const size_t eq = entry.find('=');
        bool replaced = false;
        for (const std::string& o : over)
            replaced = replaced ||
                       (eq != std::string::npos && o.compare(0, eq + 1, entry, 0, eq + 1) == 0);
        if (!replaced) all.push_back(entry);
    }
    all.insert(all.end(), over.begin(), over.end());
    return all;
}

struct Output {
    int code = -1;  // as Wait
    std::string out, err;
};

// A program to run: its argument vector, where its output goes and what it adds to the
// environment. Left as they are, stdout and stderr are ours.
class Command {
  public:
    // argv[0] is the program: a path, or a name looked up in PATH.
    explicit Command(std::vector<std::string> argv) : argv_(std::move(argv)) {}
    Command& Out(std::string file) {
        out_ = std::move(file);
        return *this;
    }
    Command& Err(std::string file) {
        err_ = std::move(file);
        return *this;
    }
    // stderr goes where stdout goes, so the two are one log in the order written.
    Command& ErrToOut() {
        errToOut_ = true;
        return *this;
    }
    // NAME=VALUE each, in place of the same name in our environment or besides it.
    Command& Env(std::vector<std::string> vars) {
        env_ = std::move(vars);
        return *this;
    }

    // Starts it without waiting: the process id, or -1 when it could not start.
    pid_t Start() const {
        if (argv_.empty()) return -1;
        std::vector<std::string> args = argv_, env = Environment(env_);
        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        constexpr int kWrite = O_WRONLY | O_CREAT | O_TRUNC;
        if (!out_.empty()) posix_spawn_file_actions_addopen(&fa, 1, out_.c_str(), kWrite, 0644);
        if (errToOut_)
            posix_spawn_file_actions_adddup2(&fa, 1, 2);
        else if (!err_.empty())
            posix_spawn_file_actions_addopen(&fa, 2, err_.c_str(), kWrite, 0644);
        pid_t pid = -1;
        if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&fa);
        return pid;
    }
    // Runs it to its end: as Wait.
    int Run() const;
    // Runs it to its end and reads back what it wrote to stdout and to stderr (through files in
    // `folder`, removed afterwards).
    Output Capture(
        const std::filesystem::path& folder = std::filesystem::temp_directory_path()) const;

  private:
    std::vector<std::string> argv_;
    std::string out_, err_;
    bool errToOut_ = false;
    std::vector<std::string> env_;
};

// Waits for a started process: its exit code, 128 + the signal that ended it, or -1 for one
// that never started.
inline int Wait(pid_t pid) {
    if (pid <= 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

inline int Command::Run() const {
    return Wait(Start());
}

inline Output Command::Capture(const std::filesystem::path& folder) const {
    static std::atomic<int> runs{0};
    const std::string tag = std::to_string(getpid()) + "_" + std::to_string(++runs);
    std::filesystem::create_directories(folder);
    const std::string out = (folder / ("convoy_out_" + tag)).string(),
                      err = (folder / ("convoy_err_" + tag)).string();
    Command c = *this;
    c.out_ = out;
    c.err_ = err;
    c.errToOut_ = false;
    Output o;
    o.code = c.Run();
    o.out = ReadFile(out);
    o.err = ReadFile(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return o;
}

}  // namespace convoy::support
