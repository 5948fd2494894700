"""Makes a generator's files side by side, one process per processor.

Each file is made from its own seeds alone, so the processes write the same
bytes in any order. A group of files shares one process, and with it the
caches its files draw on (a track and its warped variants). Needs fork,
which hands every process the generator's tables as they stand; without it
the groups are made one after another.
"""
import multiprocessing
import os

_groups = []
_work = None


def _make(index):
    for key in _groups[index]:
        _work(key)
    return index


def each_group(groups, work):
    """Calls work(key) for every key of every group; raises the first failure."""
    global _groups, _work
    _groups, _work = [list(g) for g in groups], work
    processes = min(os.cpu_count() or 1, len(_groups))
    if processes <= 1 or "fork" not in multiprocessing.get_all_start_methods():
        for index in range(len(_groups)):
            _make(index)
        return
    with multiprocessing.get_context("fork").Pool(processes) as pool:
        for _ in pool.imap_unordered(_make, range(len(_groups)), chunksize=1):
            pass


def each(keys, work):
    each_group([[key] for key in keys], work)
