// Time from a Beep call to its first sample played at the sound server's sink, and the
// wall time of each call; run with a private sound server (scripts/with-test-services.sh).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "monitorrecorder.h"
#include "sound/devicetoneservice.h"

int main() {
    using namespace std::chrono;
    const char* sink = std::getenv("ZIRPEL_TEST_SINK");
    MonitorRecorder recorder(std::string(sink ? sink : "ci") + ".monitor");
    if (!recorder.start()) {
        std::fprintf(stderr, "no sound server to record from\n");
        return 1;
    }
    // A freshly attached stream can stall for up to 2 s unless the sink is woken once.
    const std::string sinkname = sink ? sink : "ci";
    std::system(("pactl suspend-sink " + sinkname + " 1; pactl suspend-sink " + sinkname + " 0").c_str());
    std::this_thread::sleep_for(milliseconds(300));
    DeviceToneService tones;
    std::this_thread::sleep_for(milliseconds(300));
    std::mt19937 random(7);
    std::vector<MonitorRecorder::Clock::time_point> calls;
    std::vector<double> walls;
    // The first call starts the audio library; the second comes after the device was closed
    // for silence; the rest while it is open.
    const int coldcalls = 2;
    for (int i = 0; i < 30 + coldcalls; ++i) {
        if (i == 1) std::this_thread::sleep_for(DeviceToneService::idleclose + seconds(1));
        std::this_thread::sleep_for(milliseconds(150 + random() % 150));
        const auto start = MonitorRecorder::Clock::now();
        tones.Beep(440, 100);
        calls.push_back(start);
        walls.push_back(duration<double, std::milli>(MonitorRecorder::Clock::now() - start).count());
    }
    std::this_thread::sleep_for(milliseconds(300));
    recorder.stop();

    std::vector<double> latencies;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const std::size_t first = recorder.firstloud(calls[i]);
        const double latency =
            first == static_cast<std::size_t>(-1)
                ? -1
                : duration<double, std::milli>(recorder.playedat(first) - calls[i]).count();
        if (i == 0)
            std::printf("first call ever (starts the audio library): %.2f ms\n", latency);
        else if (i == 1)
            std::printf("first call after the device closed for silence: %.2f ms\n", latency);
        else if (latency >= 0)
            latencies.push_back(latency);
    }
    std::sort(latencies.begin(), latencies.end());
    std::sort(walls.begin(), walls.end());
    if (latencies.empty()) {
        std::fprintf(stderr, "nothing heard\n");
        return 1;
    }
    std::printf(
        "Beep call to first sample played at the sink: min %.2f ms, median %.2f ms, max %.2f ms (%zu calls "
        "with the device open)\n",
        latencies.front(), latencies[latencies.size() / 2], latencies.back(), latencies.size());
    std::printf("Beep(440, 100) wall time: min %.3f ms, median %.3f ms, max %.3f ms\n", walls.front(),
                walls[walls.size() / 2], walls.back());
    return 0;
}
