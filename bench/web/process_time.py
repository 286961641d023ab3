"""Processor time of Chromium's processes and of their threads, read from /proc."""
import os
import re
import time


def _parent(pid):
    with open(f"/proc/{pid}/stat") as f:
        text = f.read()
    # The name in parentheses may hold spaces; the fields after it are fixed.
    return int(text[text.rindex(")") + 2:].split()[1])


def _cpu_ms(pid):
    """User + system milliseconds of process pid, all its threads, the finished ones too, to
    the nanosecond: the process's CPU-time clock (the id clock_getcpuclockid gives, made here as
    the kernel makes it). /proc's utime and stime count in clock ticks, 10 ms each per process,
    which over a period of a few seconds and a handful of processes blurs a tick by more than
    the few percent the benchmark must resolve."""
    return time.clock_gettime_ns(((~pid) << 3) | 2) / 1e6


def _kind(pid):
    """Which of Chromium's processes pid is: its --type, or "browser" for the main one."""
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            # Chromium's children rewrite their command line as one string, spaces between.
            arguments = f.read().replace(b"\0", b" ").split()
    except OSError:
        return "gone"
    for argument in arguments:
        if argument.startswith(b"--type="):
            return argument[len(b"--type="):].decode()
    return "browser"


def tree_cpu(root):
    """User + system milliseconds of every living process below root (root itself not), with
    the kind of process each is: {pid: (kind, ms)}, kind "renderer", "gpu-process", "browser",
    ..."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                parents[int(entry)] = _parent(entry)
            except (OSError, ValueError):
                pass
    below, frontier = set(), {root}
    while frontier:
        frontier = {pid for pid, ppid in parents.items() if ppid in frontier} - below
        below |= frontier
    processes = {}
    for pid in below:
        kind = _kind(pid)
        try:
            processes[pid] = (kind, _cpu_ms(pid))
        except OSError:  # ended since
            pass
    return processes


def cpu_by_kind_between(start, end):
    """The milliseconds each kind of process spent from one tree_cpu to the next. A process that
    ended in between is left out (its time in the span is not known; counting its total as a
    loss would make a kind's time negative), one that started is counted from its start."""
    kinds = {}
    for pid, (kind, ms) in end.items():
        if kind != "gone":
            kinds[kind] = kinds.get(kind, 0.0) + ms - start.get(pid, (kind, 0.0))[1]
    return kinds


def threads_of(processes, kinds=("renderer", "gpu-process")):
    """The milliseconds of each thread of the processes of `kinds` in a tree_cpu, from its
    scheduler's statistics (nanoseconds): {(kind, thread name, tid): ms}. Names lose their
    numbers, so that a pool's threads (SwiftShader's workers, "Thread<07>") sum as one."""
    threads = {}
    for pid, (kind, _) in processes.items():
        if kind not in kinds:
            continue
        try:
            tids = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for tid in tids:
            try:
                with open(f"/proc/{pid}/task/{tid}/comm") as f:
                    name = re.sub(r"\d+", "", f.read().strip())
                with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                    threads[(kind, name, int(tid))] = int(f.read().split()[0]) / 1e6
            except (OSError, ValueError):
                pass
    return threads


def by_thread_name_between(start, end):
    """The milliseconds each thread name spent from one threads_of to the next, threads that
    ended in between left out: {"kind: name": ms}."""
    names = {}
    for key, ms in end.items():
        name = f"{key[0]}: {key[1]}"
        names[name] = names.get(name, 0.0) + ms - start.get(key, 0.0)
    return names
