// The shared process runner: a child's exit code or the signal that ended it, its output apart or
// in one file, arguments passed as they are, and the environment it gets.
#include "support/process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace convoy {
namespace {

namespace fs = std::filesystem;

TEST(SupportProcess, ExitCodesSignalsAndProgramsThatDoNotStart) {
    EXPECT_EQ(support::Command({"sh", "-c", "exit 0"}).Run(), 0);
    EXPECT_EQ(support::Command({"sh", "-c", "exit 3"}).Run(), 3);
    EXPECT_EQ(support::Command({"/bin/sh", "-c", "kill -TERM $$"}).Run(), 128 + 15);
    EXPECT_EQ(support::Command({"/no/such/program"}).Run(), -1);
    EXPECT_EQ(support::Command({"convoy-no-such-program-on-the-path"}).Run(), -1);
    EXPECT_EQ(support::Command({}).Run(), -1);
    // Started and waited for apart.
    const pid_t pid = support::Command({"sh", "-c", "exit 7"}).Start();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(support::Wait(pid), 7);
}

TEST(SupportProcess, OutputGoesApartOrTogetherAndArgumentsAreNotShellText) {
    const support::Output o =
        support::Command({"sh", "-c", "echo out; echo err >&2; echo \"$1\"", "sh", "$(x); y > z"})
            .Capture();
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.out, "out\n$(x); y > z\n");
    EXPECT_EQ(o.err, "err\n");

    const fs::path log =
        fs::temp_directory_path() / ("convoy_support_merged_" + std::to_string(getpid()));
    EXPECT_EQ(support::Command({"sh", "-c", "echo one; echo two >&2; echo three"})
                  .Out(log.string())
                  .ErrToOut()
                  .Run(),
              0);
    EXPECT_EQ(support::ReadFile(log), "one\ntwo\nthree\n");
    fs::remove(log);
}

TEST(SupportProcess, ACaptureInAFolderOfItsOwnLeavesNothingThere) {
    const fs::path folder =
        fs::temp_directory_path() / ("convoy_support_capture_" + std::to_string(getpid()));
    fs::remove_all(folder);
    // A capture reads stdout and stderr apart, whatever files the command was given.
    const support::Output o = support::Command({"sh", "-c", "echo to-out; echo to-err >&2; exit 2"})
                                  .Out((folder / "ignored").string())
                                  .ErrToOut()
                                  .Capture(folder);
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.out, "to-out\n");
    EXPECT_EQ(o.err, "to-err\n");
    ASSERT_TRUE(fs::is_directory(folder));  // made for it
    EXPECT_TRUE(fs::is_empty(folder));
    fs::remove_all(folder);
}

TEST(SupportProcess, TheEnvironmentIsOursWithTheCommandsVariablesOverIt) {
    setenv("CONVOY_SUPPORT_KEPT", "kept", 1);
    setenv("CONVOY_SUPPORT_OVER", "old", 1);
    const support::Output o =
        support::Command({"sh", "-c",
                          "echo \"$CONVOY_SUPPORT_KEPT $CONVOY_SUPPORT_OVER $CONVOY_SUPPORT_NEW\"; "
                          "env | grep -c '^CONVOY_SUPPORT_OVER='"})
            .Env({"CONVOY_SUPPORT_OVER=new", "CONVOY_SUPPORT_NEW=added"})
            .Capture();
    EXPECT_EQ(o.out, "kept new added\n1\n");  // replaced, not set twice
    // Our own environment is untouched.
    EXPECT_STREQ(std::getenv("CONVOY_SUPPORT_OVER"), "old");
    EXPECT_EQ(std::getenv("CONVOY_SUPPORT_NEW"), nullptr);
    unsetenv("CONVOY_SUPPORT_KEPT");
    unsetenv("CONVOY_SUPPORT_OVER");
}

}  // namespace
}  // namespace convoy
