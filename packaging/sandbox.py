# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
"""The sandbox, bubblewrap's, that the checker makes a release again in:
RELEASING.md ("How it is checked") says what it shares with the machine,
as whom it runs, and what it leaves."""

import grp
import os
import pwd
import random
import re
import select
import stat
import subprocess
import sys
import time

# From the range systemd leaves for such ids.
IDS = range(61184, 65520)
# The ranges newuidmap and newgidmap let their users map.
DELEGATIONS = ("/etc/subuid", "/etc/subgid")
INSIDE = "/tmp"
STARTED = ".started"
# All that what runs outside the sandbox (setpriv, bwrap, the namespace's
# holder, chown) is given of this environment: a preloaded library
# (faketime's) would act there, as the sandbox's user, on the machine.
OUTSIDE = {"PATH": os.environ.get("PATH", os.defpath)}


class SandboxError(Exception):
    pass


def ids_of(pid):
    """The user and group ids of the process pid, none once it has gone."""
    try:
        with open(f"/proc/{pid}/status", encoding="utf-8") as status:
            return {int(number) for line in status if line.startswith(("Uid:", "Gid:"))
                    for number in line.split()[1:]}
    except OSError:
        return set()


def processes_of(uid):
    """The processes that have uid as a user or group id, of any kind."""
    return [int(pid) for pid in filter(str.isdigit, os.listdir("/proc")) if uid in ids_of(pid)]


def free_ids():
    """The ids of IDS that nothing holds: no account or group, no range
    DELEGATIONS give, no live user namespace's map but the machine's own
    (every id to itself), and no process."""
    ranges = []
    for name in DELEGATIONS:
        if os.path.exists(name):
            with open(name, encoding="utf-8") as text:
                ranges += re.findall(r"^[^:\n]+:(\d+):(\d+)$", text.read(), re.M)
    for pid in filter(str.isdigit, os.listdir("/proc")):
        for name in ("uid_map", "gid_map"):
            try:
                with open(f"/proc/{pid}/{name}", encoding="ascii") as text:
                    maps = [line.split() for line in text]
            except OSError:
                continue
            if maps != [["0", "0", "4294967295"]]:
                ranges += [(outside, count) for _, outside, count in maps]
        ranges += [(number, 1) for number in ids_of(pid)]
    held = set()
    for start, count in ranges:
        held.update(range(max(int(start), IDS.start), min(int(start) + int(count), IDS.stop)))
    return [number for number in IDS if number not in held
            and not known(pwd.getpwuid, number) and not known(grp.getgrgid, number)]


def known(database, number):
    """Whether database, pwd.getpwuid or grp.getgrgid, names number."""
    try:
        return bool(database(number))
    except KeyError:
        return False


class Sandbox:
    """The sandbox whose folder is top, a new folder. Started by root and
    with as_root, what it runs is root inside it, as reprotest needs to run
    its build through su, make a namespace for the host name and mount
    disorderfs."""

    def __init__(self, top, as_root=False):
        self.top, self.process, self.owner, self.uid = top, None, None, None
        if os.geteuid() == 0:
            free = free_ids()
            if not free:
                raise SandboxError(f"no user id of {IDS.start}-{IDS.stop - 1} is free for the "
                                   "sandbox: an account, a group, /etc/subuid or /etc/subgid, a "
                                   "user namespace's map or a process holds each")
            self.uid = random.SystemRandom().choice(free)
        self.as_root = as_root and self.uid is not None
        for name in ("", "home", "var-tmp"):
            os.mkdir(os.path.join(top, name), mode=0o700)
        # A node of its own: /dev/fuse may be root's alone.
        self.fuse = (self.as_root and os.path.exists("/dev/fuse")
                     and not os.statvfs(top).f_flag & os.ST_NODEV)

    def path(self, *names):
        """The path inside the sandbox of top's file names."""
        return os.path.join(INSIDE, *names)

    def give(self):
        """Hands top to the sandbox's user, once it holds what it needs."""
        if self.uid is not None:
            subprocess.run(["chown", "-hR", f"{self.uid}:{self.uid}", self.top], check=True,
                           env=OUTSIDE)

    def as_user(self, *command):
        if self.uid is None:
            return list(command)
        return ["setpriv", f"--reuid={self.uid}", f"--regid={self.uid}", "--clear-groups", "--",
                *command]

    def user_namespace(self):
        """The words that run bwrap as root inside a user namespace of the
        sandbox's user, which a process of its own holds open, made by root
        so that su may set groups there; the words that give it its
        /dev/fuse; and the namespace's descriptor."""
        holder = self.as_user("unshare", "--user", "sh", "-c", "echo && read _")
        self.owner = subprocess.Popen(holder, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      env=OUTSIDE)
        self.owner.stdout.readline()
        for name in ("uid_map", "gid_map"):
            with open(f"/proc/{self.owner.pid}/{name}", "w", encoding="ascii") as out:
                out.write(f"0 {self.uid} 1\n")
        namespace = os.open(f"/proc/{self.owner.pid}/ns/user", os.O_RDONLY)
        # Every capability, over that namespace alone.
        words, devices = ["--userns", str(namespace), "--cap-add", "ALL"], []
        if self.fuse:
            node = os.path.join(self.top, "fuse")
            os.mknod(node, stat.S_IFCHR | 0o600, os.stat("/dev/fuse").st_rdev)
            os.chown(node, self.uid, self.uid)
            devices = ["--dev-bind", node, "/dev/fuse"]
        return words, devices, namespace

    def start(self, command, cwd, environment, log=None):
        """Starts command in the sandbox, at cwd, a path inside it, with no
        environment but environment, its output to the file log or, once
        wait() is called, to this process's."""
        user, devices, namespace = ["--unshare-user"], [], None
        if self.as_root:
            user, devices, namespace = self.user_namespace()
        words = ["bwrap", *user, "--unshare-ipc", "--unshare-pid", "--unshare-net",
                 "--unshare-uts", "--unshare-cgroup-try", "--die-with-parent", "--new-session",
                 "--ro-bind", "/", "/", "--dev", "/dev", *devices, "--proc", "/proc",
                 "--tmpfs", "/run", "--bind", self.top, INSIDE, "--bind",
                 os.path.join(self.top, "var-tmp"), "/var/tmp", "--clearenv", "--chdir", cwd]
        for key, value in dict(environment, HOME=self.path("home"), TMPDIR=INSIDE).items():
            words += ["--setenv", key, value]
        # The first word it runs leaves a mark: bwrap's own failure and the
        # command's have the same status.
        words += ["--", "sh", "-c", ': >"$0" && exec "$@"', self.path(STARTED), *command]
        if os.path.exists(os.path.join(self.top, STARTED)):
            os.unlink(os.path.join(self.top, STARTED))
        with open(log or os.devnull, "wb") as out:
            try:
                self.process = subprocess.Popen(
                    self.as_user(*words), cwd="/", stdin=subprocess.DEVNULL,
                    stdout=out if log else subprocess.PIPE, stderr=subprocess.STDOUT,
                    start_new_session=True, pass_fds=[namespace] if namespace else [], env=OUTSIDE)
            except OSError as error:
                raise SandboxError(f"cannot start the sandbox: {error}") from None
            finally:
                if namespace:
                    os.close(namespace)

    def wait(self):
        """The command's status, once it and the sandbox have ended."""
        if self.process.stdout:
            with self.process.stdout:
                for line in self.process.stdout:
                    try:
                        sys.stdout.buffer.write(line)
                        sys.stdout.flush()
                    except OSError:  # a terminal that has gone
                        pass
        status = self.process.wait()
        self.end()
        if not os.path.exists(os.path.join(self.top, STARTED)):
            above = "" if self.uid is None else " (each folder above it must let others through)"
            raise SandboxError(f"bwrap could not make the sandbox in {self.top}{above}")
        return status

    def run(self, command, cwd, environment, log=None):
        self.start(command, cwd, environment, log)
        return self.wait()

    def end(self):
        """Ends the sandbox, all it runs with it, and gives its folder back
        to root, so that a later sandbox of the same id can reach none of it."""
        # bwrap's child, the first process of the sandbox's namespace, ends
        # a moment after bwrap, and only once all the rest have.
        first = []
        if self.process is not None and self.process.poll() is None:
            pid = self.process.pid
            try:
                with open(f"/proc/{pid}/task/{pid}/children", encoding="ascii") as text:
                    first = [os.pidfd_open(int(child)) for child in text.read().split()]
            except OSError:
                pass
        for process in (self.process, self.owner):
            if process is not None:
                process.kill()
                process.wait()
        for descriptor in first:
            select.select([descriptor], [], [], 30)
            os.close(descriptor)
        if self.owner is not None:
            self.owner.stdin.close()
            self.owner.stdout.close()
        if self.process is not None and self.uid is not None:
            # The kernel ends the rest of its process namespace once its
            # first process has gone, a moment later.
            for _ in range(600):
                if not processes_of(self.uid):
                    break
                time.sleep(0.05)
            else:
                raise SandboxError(f"the sandbox's processes {processes_of(self.uid)} outlive it")
            subprocess.run(["chown", "-hR", "0:0", self.top], check=True, env=OUTSIDE)
        self.process = self.owner = None
