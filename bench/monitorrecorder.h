#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

// Records a sound server's monitor source in small fragments, noting on the steady clock
// when each fragment arrived, so that the moment a sample was played can be told.
class MonitorRecorder {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int rate = 48000;
    static constexpr int fragmentframes = 48;  // 1 ms

    explicit MonitorRecorder(std::string source);
    ~MonitorRecorder();
    bool start();
    void stop();

    const std::vector<float>& samples() const { return samples_; }
    // When the sink delivered sample `index` to its monitor, on the steady clock.
    Clock::time_point playedat(std::size_t index) const;
    // First sample at or after `from` louder than `threshold`; npos when none.
    std::size_t firstloud(Clock::time_point from, float threshold = 0.01f) const;

private:
    void run();

    std::string source_;
    void* stream_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::vector<float> samples_;
    std::vector<std::pair<std::size_t, Clock::time_point>> arrivals_;  // frames so far, when
    double originUs_ = 0;  // steady-clock time at which sample 0 was played
};
