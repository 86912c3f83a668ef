#include "tunestream.h"

void TuneStream::withoutdevice() {
    if (!player_ || lastheardat_ == Clock::time_point{}) {
        commands_.clear();
        return;
    }
    const Clock::time_point now = Clock::now();
    catchup(now);
    player_->setvoice(voice(), bank());
    apply(player_->position(), now, player_->position());
    holding_.store(!player_->silent());
}

void TuneStream::prepare(const AudioOutput::Format& format) {
    // A new stream counts its samples from zero. A tune cut off by a lost device plays on
    // from the sample of it due now, which the new stream's first sample becomes.
    holding_.store(false);
    if (player_ && player_->samplerate() == format.rate && !player_->silent() &&
        lastheardat_ != Clock::time_point{}) {
        // Should the output then fail to start, the tune goes on from here unheard.
        catchup(Clock::now());
        offset_ = player_->position();
    } else {
        player_.emplace(format.rate, reachms);
        offset_ = 0;
        lastheardat_ = {};
    }
}

void TuneStream::catchup(Clock::time_point now) {
    const std::int64_t target = lastheard_ + samplesin(now - lastheardat_, player_->samplerate());
    if (target < player_->position()) {
        if (target >= player_->earliest()) player_->rewind(target);
    } else {
        std::array<float, 4096> scratch;
        while (player_->position() < target && !player_->silent()) {
            const auto n =
                static_cast<int>(std::min<std::int64_t>(target - player_->position(), scratch.size()));
            player_->render(scratch.data(), n);
        }
    }
    lastheard_ = player_->position();
    lastheardat_ = now;
}

void TuneStream::apply(std::int64_t heard, Clock::time_point now, std::int64_t earliest) {
    while (const TuneCommand* command = commands_.front()) {
        const int rate = player_->samplerate();
        const std::int64_t meant = heard + samplesin(command->at - now, rate);
        const std::int64_t from =
            std::max(meant - (command->kind == TuneCommand::Start ? player_->fadesamples() : 0),
                     std::max(earliest, player_->earliest()));
        if (from < player_->position()) player_->rewind(from);
        switch (command->kind) {
            case TuneCommand::Start: {
                const std::int64_t begins = player_->start(command->tune, std::max(meant, from));
                const auto heardat = now + std::chrono::nanoseconds((begins - heard) * 1'000'000'000 / rate);
                placedat_.store(heardat.time_since_epoch().count());
                placedid_.store(command->id, std::memory_order_release);
                break;
            }
            case TuneCommand::Stop: player_->stop(std::max(meant, from)); break;
            case TuneCommand::Retune:
                player_->retune(command->tune, std::max(meant, from), command->rounds);
                break;
            case TuneCommand::Loop: player_->setloop(command->loop); break;
        }
        commands_.pop();
    }
}

std::int64_t TuneStream::rewind(std::int64_t heard, std::int64_t changeable, std::int64_t written) {
    const Clock::time_point now = Clock::now();
    lastheard_ = heard + offset_;
    lastheardat_ = now;
    if (!commands_.front()) return written;
    player_->setvoice(voice(), bank());
    apply(heard + offset_, now, changeable + offset_ + samplesin(rewritemargin, player_->samplerate()));
    return player_->position() - offset_;
}

bool TuneStream::render(float* out, int count, std::int64_t ahead) {
    player_->setvoice(voice(), bank());
    const std::int64_t position = player_->position();
    const std::int64_t heard = ahead == AudioOutput::unknownahead ? position : position - ahead;
    const Clock::time_point now = Clock::now();
    lastheard_ = heard;
    lastheardat_ = now;
    // Commands not applied by writing over the queue take effect from here on.
    if (commands_.front()) apply(heard, now, position);
    player_->render(out, count);
    return !player_->silent() || commands_.front();
}

void TuneStream::skip(float* scratch, int count) {
    player_->setvoice(voice(), bank());
    player_->render(scratch, count);
}
