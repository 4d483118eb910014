// The lock that keeps a second process from opening a box in use.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/app/core/box_store/store_test_support.h"

namespace store {
namespace {

// Opens the box in a forked process; its exit code tells what happened.
int openInAnotherProcess(const std::filesystem::path& folder) {
    // A real second process is needed to show that the lock works across processes and not just
    // inside one store.
    pid_t child = ::fork();
    if (child == 0) {
        int code = 0;
        try {
            // The child's store lives inside the try block, so its box is closed before the exit.
            BoxStore store(folder);
            store.setConsole([](std::string_view) {});
            store.openBox("box").put("child", 1);
        } catch (const StoreError& error) {
            // 0 means opened and written, 1 refused by the lock, 2 any other StoreError.
            code = std::string(error.what()) == "The box \"box\" is open in another process." ? 1 : 2;
        }
        ::_exit(code);
    }
    // _exit in the child skips the destructors of the copied test, which would otherwise delete
    // the parent's folder. A child ended by a signal gives -1.
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BoxLock, SecondProcessCannotOpenALockedBox) {
    TempFolder folder;
    {
        BoxStore store(folder.path());
        store.openBox("box").put("parent", 1);
        EXPECT_EQ(openInAnotherProcess(folder.path()), 1);
        EXPECT_TRUE(std::filesystem::exists(folder / "box.lock"));
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "box.lock")) << "closing deletes the lock file";
    EXPECT_EQ(openInAnotherProcess(folder.path()), 0);
    BoxStore store(folder.path());
    EXPECT_EQ(store.openBox("box").get("child"), Value(1));
}

TEST(BoxLock, LockFileLeftByACrashIsTakenOver) {
    TempFolder folder;
    // The file exists but no process holds a lock on it, so its mere presence must not keep the
    // box shut.
    writeFile(folder / "box.lock", {});
    BoxStore store(folder.path());
    store.openBox("box").put("a", 1);
    EXPECT_EQ(store.box("box").get("a"), Value(1));
}

}  // namespace
}  // namespace store
