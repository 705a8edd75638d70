#pragma once
// How many processors this process may run on: its CPU affinity mask when the system has
// one (taskset, cgroup cpusets), else what the hardware reports; at least 1. Worker pools
// size themselves by this, so a process pinned to one core starts no extra threads.
namespace df {

int UsableCores();

}  // namespace df
