// Work done as another user: the account "nobody", in a child process of
// the test, so that the test itself keeps its own rights.
#pragma once
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

struct OtherUser {
    uid_t uid = 0;
    gid_t gid = 0;
    bool known = false;
    OtherUser() {
        if (passwd* pw = getpwnam("nobody")) {
            uid = pw->pw_uid;
            gid = pw->pw_gid;
            known = true;
        }
    }
    // Only root can become another user (and give files to one).
    bool usable() const { return known && geteuid() == 0; }

    // Runs fn in a child as this user; fn's result (0..249), or -1 when the
    // child could not become the user or did not end normally.
    int run(const std::function<int()>& fn) const {
        pid_t pid = fork();
        if (pid == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(250);
            _exit(fn());
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
        if (!WIFEXITED(status) || WEXITSTATUS(status) == 250) return -1;
        return WEXITSTATUS(status);
    }
};
