#include "monitorrecorder.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <cmath>

MonitorRecorder::MonitorRecorder(std::string source) : source_(std::move(source)) {}

MonitorRecorder::~MonitorRecorder() { stop(); }

bool MonitorRecorder::start() {
    pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, rate, 1};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.fragsize = fragmentframes * sizeof(float);
    int error = 0;
    stream_ = pa_simple_new(nullptr, "zirpel-bench", PA_STREAM_RECORD, source_.c_str(), "monitor", &spec,
                            nullptr, &attr, &error);
    if (!stream_) return false;
    thread_ = std::thread([this] { run(); });
    return true;
}

void MonitorRecorder::stop() {
    if (!stream_) return;
    stopping_ = true;
    thread_.join();
    pa_simple_free(static_cast<pa_simple*>(stream_));
    stream_ = nullptr;
    // The earliest arrival of a fragment tells best when the sink delivered its last sample:
    // later arrivals only add scheduling delay.
    originUs_ = 1e300;
    for (const auto& [frames, when] : arrivals_) {
        const double lastplayedus =
            std::chrono::duration<double, std::micro>(when.time_since_epoch()).count();
        originUs_ = std::min(originUs_, lastplayedus - (static_cast<double>(frames) - 1) * 1e6 / rate);
    }
}

void MonitorRecorder::run() {
    auto* stream = static_cast<pa_simple*>(stream_);
    std::vector<float> fragment(fragmentframes);
    int error = 0;
    while (!stopping_) {
        if (pa_simple_read(stream, fragment.data(), fragment.size() * sizeof(float), &error) < 0) break;
        const Clock::time_point now = Clock::now();
        samples_.insert(samples_.end(), fragment.begin(), fragment.end());
        arrivals_.emplace_back(samples_.size(), now);
    }
}

MonitorRecorder::Clock::time_point MonitorRecorder::playedat(std::size_t index) const {
    const double us = originUs_ + static_cast<double>(index) * 1e6 / rate;
    return Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::micro>(us)));
}

std::size_t MonitorRecorder::firstloud(Clock::time_point from, float threshold) const {
    const double fromus = std::chrono::duration<double, std::micro>(from.time_since_epoch()).count();
    const auto start = static_cast<std::size_t>(std::max(0.0, (fromus - originUs_) * rate / 1e6));
    for (std::size_t i = start; i < samples_.size(); ++i) {
        if (std::fabs(samples_[i]) >= threshold && playedat(i) >= from) return i;
    }
    return static_cast<std::size_t>(-1);
}
