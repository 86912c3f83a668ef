#include "outputstream.h"

bool OutputStream::opendevice(std::unique_ptr<AudioOutput> output) {
    if (!output) return false;
    const std::optional<AudioOutput::Format> format =
        output->open({&OutputStream::callback, rewinds() ? &OutputStream::rewindcallback : nullptr,
                      &OutputStream::aheadcallback, &OutputStream::heardcallback,
                      skips() ? &OutputStream::skipcallback : nullptr, this});
    if (!format) return false;
    // No render call comes before the output starts, so its state is set here.
    prepare(*format);
    closing_.store(false);
    lastsound_.store(Clock::now().time_since_epoch().count());
    callbacks_.store(0);
    if (const Nanoseconds delay{faults_.startdelay.load()}; delay > Nanoseconds::zero())
        std::this_thread::sleep_for(delay);
    if (!output->start()) return false;
    output_ = std::move(output);
    name_.store(output_->name());
    queuedus_.store(format->rate > 0 ? format->queued * 1'000'000 / format->rate : 0);
    open_.store(true);
    return true;
}

void OutputStream::close() {
    // From here on the output plays silence: what is asked for now stays queued for the
    // next stream, instead of being taken by one that will not be heard.
    closing_.store(true);
    open_.store(false);
    name_.store("");
    if (const Nanoseconds delay{faults_.closedelay.load()}; output_ && delay > Nanoseconds::zero())
        std::this_thread::sleep_for(delay);
    if (output_) output_->close();  // returns once no render call runs
    output_.reset();
}

bool OutputStream::lost(std::uint64_t& seencallbacks, Clock::time_point& lastprogress) const {
    const std::uint64_t callbacks = callbacks_.load(std::memory_order_relaxed);
    if (callbacks != seencallbacks) {
        seencallbacks = callbacks;
        lastprogress = Clock::now();
    }
    return output_->broken() || Clock::now() - lastprogress > stalllimit;
}

void OutputStream::callback(void* user, float* out, int count, std::int64_t ahead) {
    auto* self = static_cast<OutputStream*>(user);
    if (self->closing_.load(std::memory_order_acquire)) {
        std::fill(out, out + count, 0.0f);
        return;
    }
    if (self->faults_.stallonce.load(std::memory_order_relaxed) != 0)
        std::this_thread::sleep_for(Nanoseconds(self->faults_.stallonce.exchange(0)));
    const Clock::time_point now = Clock::now();
    if (self->render(out, count, ahead))
        self->lastsound_.store(now.time_since_epoch().count(), std::memory_order_relaxed);
    self->callbacks_.fetch_add(1, std::memory_order_relaxed);
}

void OutputStream::skipcallback(void* user, float* scratch, int count) {
    auto* self = static_cast<OutputStream*>(user);
    if (!self->closing_.load(std::memory_order_acquire)) self->skip(scratch, count);
}

std::int64_t OutputStream::rewindcallback(void* user, std::int64_t heard, std::int64_t changeable,
                                          std::int64_t written) {
    auto* self = static_cast<OutputStream*>(user);
    if (self->closing_.load(std::memory_order_acquire)) return written;
    return self->rewind(heard, changeable, written);
}
