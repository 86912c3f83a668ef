#pragma once

// Asks for real-time scheduling (SCHED_FIFO at `priority`) for the calling thread, as audio
// and MIDI threads do, so that a busy machine does not wake it late. Where the system does
// not allow it directly (no CAP_SYS_NICE and no RLIMIT_RTPRIO that high), RealtimeKit is asked
// on the system bus, as a desktop's sound server does; where that is refused too, the thread
// runs as any other and this returns false.
bool runinrealtime(int priority);
