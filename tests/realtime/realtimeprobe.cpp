// Asks for real time as the program's audio threads do, from a process that may not take it
// itself (CAP_SYS_NICE dropped, RLIMIT_RTPRIO 0), and prints what it got:
// "granted=1 policy=fifo priority=4 rttime=200000".
#include <linux/capability.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

#include "system/realtime.h"

namespace {
bool dropnice() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    const unsigned bit = 1u << (CAP_SYS_NICE % 32);
    data[CAP_SYS_NICE / 32].effective &= ~bit;
    data[CAP_SYS_NICE / 32].permitted &= ~bit;
    data[CAP_SYS_NICE / 32].inheritable &= ~bit;
    return syscall(SYS_capset, &header, data) == 0;
}
}  // namespace

int main() {
    const rlimit none{0, 0};
    if (!dropnice() || setrlimit(RLIMIT_RTPRIO, &none) != 0) {
        std::printf("could not give up real time\n");
        return 2;
    }
    const bool granted = runinrealtime(4);
    int policy = 0;
    sched_param parameters{};
    pthread_getschedparam(pthread_self(), &policy, &parameters);
    rlimit rttime{};
    getrlimit(RLIMIT_RTTIME, &rttime);
    std::printf("granted=%d policy=%s priority=%d rttime=%lld\n", granted ? 1 : 0,
                (policy & ~SCHED_RESET_ON_FORK) == SCHED_FIFO ? "fifo" : "other", parameters.sched_priority,
                rttime.rlim_max == RLIM_INFINITY ? -1LL : static_cast<long long>(rttime.rlim_max));
    return 0;
}
