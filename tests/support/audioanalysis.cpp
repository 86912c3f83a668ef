#include "audioanalysis.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace {
constexpr float soundthreshold = 0.02f;  // well below the generator's level
constexpr double pitchtolerance = 0.02;  // a new note begins past this relative change
constexpr double shortestnotems = 12.0;  // shorter pitch runs are transitions
constexpr double shortestsilencems = 2.0;

struct Crossing {
    double at;  // samples, interpolated
};
}  // namespace

Capture readwav(const QString& path) {
    Capture capture;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return capture;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") return capture;
    int channels = 1, bits = 0;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        qint64 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        const char* body = bytes.constData() + at + 8;
        // A recorder stopped by a signal may leave the data size unset or too large.
        if (at + 8 + size > bytes.size() || size == 0xFFFFFFFF) size = bytes.size() - at - 8;
        if (id == "fmt ") {
            channels = qFromLittleEndian<quint16>(body + 2);
            capture.samplerate = static_cast<int>(qFromLittleEndian<quint32>(body + 4));
            bits = qFromLittleEndian<quint16>(body + 14);
        } else if (id == "data" && bits == 16 && channels > 0) {
            const qint64 frames = size / (2 * channels);
            capture.samples.reserve(static_cast<std::size_t>(frames));
            for (qint64 i = 0; i < frames; ++i) {
                const qint16 v = qFromLittleEndian<qint16>(body + 2 * channels * i);
                capture.samples.push_back(static_cast<float>(v) / 32768.0f);
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return capture;
}

std::vector<HeardNote> notesof(const Capture& capture) {
    std::vector<HeardNote> notes;
    const auto& x = capture.samples;
    const double rate = capture.samplerate;
    if (x.empty() || rate <= 0) return notes;

    // Sounding regions: runs of loud samples, joined across the instants a wave crosses zero.
    std::vector<std::pair<std::size_t, std::size_t>> regions;
    const std::size_t joingap = static_cast<std::size_t>(shortestsilencems * rate / 1000.0);
    std::size_t i = 0;
    while (i < x.size()) {
        while (i < x.size() && std::fabs(x[i]) < soundthreshold) ++i;
        if (i >= x.size()) break;
        const std::size_t start = i;
        std::size_t last = i;
        while (i < x.size() && i - last <= joingap) {
            if (std::fabs(x[i]) >= soundthreshold) last = i;
            ++i;
        }
        regions.emplace_back(start, last + 1);
        i = last + 1;
    }

    for (std::size_t r = 0; r < regions.size(); ++r) {
        const auto [begin, end] = regions[r];
        if (r > 0) {
            const double gapstart = regions[r - 1].second * 1000.0 / rate;
            notes.push_back({gapstart, begin * 1000.0 / rate, 0.0});
        }
        std::vector<double> crossings;
        for (std::size_t k = begin + 1; k < end; ++k) {
            if (x[k - 1] < 0.0f && x[k] >= 0.0f) {
                crossings.push_back(static_cast<double>(k - 1) + x[k - 1] / (x[k - 1] - x[k]));
            }
        }
        // Runs of periods of steady pitch.
        struct Run {
            std::size_t first, last;  // crossing indices
            double freq;
        };
        std::vector<Run> runs;
        for (std::size_t c = 0; c + 1 < crossings.size(); ++c) {
            const double freq = rate / (crossings[c + 1] - crossings[c]);
            if (!runs.empty() && std::fabs(freq - runs.back().freq) <= pitchtolerance * runs.back().freq) {
                Run& run = runs.back();
                run.last = c + 1;
                run.freq = rate * (run.last - run.first) / (crossings[run.last] - crossings[run.first]);
            } else {
                runs.push_back({c, c + 1, freq});
            }
        }
        // Transitions between pitches make short runs: give their time to the neighbours.
        std::vector<Run> steady;
        for (const Run& run : runs) {
            const double ms = (crossings[run.last] - crossings[run.first]) * 1000.0 / rate;
            if (ms >= shortestnotems) steady.push_back(run);
        }
        if (steady.empty()) {
            notes.push_back({begin * 1000.0 / rate, end * 1000.0 / rate, 0.0});
            continue;
        }
        for (std::size_t s = 0; s < steady.size(); ++s) {
            HeardNote note;
            note.freqhz = steady[s].freq;
            note.startms =
                s == 0 ? begin * 1000.0 / rate
                       : (crossings[steady[s - 1].last] + crossings[steady[s].first]) / 2 * 1000.0 / rate;
            note.endms = s + 1 == steady.size() ? end * 1000.0 / rate : 0.0;
            if (s > 0) notes.back().endms = note.startms;
            notes.push_back(note);
        }
    }
    // Neighbouring runs of one pitch (split by a transition that was dropped) are one note.
    std::vector<HeardNote> merged;
    for (const HeardNote& note : notes) {
        if (!merged.empty() && merged.back().freqhz > 0 && note.freqhz > 0 &&
            std::fabs(note.freqhz - merged.back().freqhz) <= pitchtolerance * note.freqhz) {
            merged.back().endms = note.endms;
        } else {
            merged.push_back(note);
        }
    }
    return merged;
}

double worstclickdb(const Capture& capture) {
    const auto& x = capture.samples;
    if (x.size() < 3) return -200.0;
    // A sine's second difference is at most A * (2 pi f / rate)^2; a click is far above it.
    // Compare each second difference with the largest a 2.2 kHz sine at full scale could make.
    const double w = 2.0 * std::numbers::pi * 2200.0 / capture.samplerate;
    const double limit = 1.0 * w * w;
    double worst = 0.0;
    for (std::size_t i = 1; i + 1 < x.size(); ++i) {
        worst = std::max(worst, std::fabs(x[i + 1] - 2.0 * x[i] + x[i - 1]));
    }
    return 20.0 * std::log10(std::max(worst, 1e-10) / limit);
}

bool hasnote(const std::vector<HeardNote>& notes, double freqhz) {
    return std::any_of(notes.begin(), notes.end(),
                       [freqhz](const HeardNote& n) { return std::fabs(n.freqhz - freqhz) < 3; });
}

QString describe(const std::vector<HeardNote>& notes) {
    QString out;
    for (const HeardNote& n : notes) {
        out += QStringLiteral("[%1-%2 ms: %3 Hz] ")
                   .arg(n.startms, 0, 'f', 1)
                   .arg(n.endms, 0, 'f', 1)
                   .arg(n.freqhz, 0, 'f', 1);
    }
    return out;
}

double pitchnear(const Capture& capture, double fromms, double toms, double nearhz) {
    const double rate = capture.samplerate;
    const double span = std::pow(2.0, 5.0 / 12.0);
    const std::size_t from = static_cast<std::size_t>(std::max(0.0, fromms) * rate / 1000.0);
    const std::size_t to = std::min(capture.samples.size(), static_cast<std::size_t>(toms * rate / 1000.0));
    const std::size_t minlag = std::max<std::size_t>(2, static_cast<std::size_t>(rate / (nearhz * span)));
    const std::size_t maxlag = static_cast<std::size_t>(rate / (nearhz / span)) + 1;
    if (to <= from + 2 * maxlag) return 0;
    const std::size_t window = to - from - maxlag - 1;
    const float* x = capture.samples.data() + from;
    // The cumulative-mean-normalised difference of the sound with itself delayed by each lag.
    std::vector<double> d(maxlag + 2, 1.0);
    double running = 0;
    for (std::size_t lag = 1; lag <= maxlag + 1; ++lag) {
        double sum = 0;
        for (std::size_t i = 0; i < window; ++i) {
            const double diff = double(x[i]) - double(x[i + lag]);
            sum += diff * diff;
        }
        running += sum;
        d[lag] = running > 0 ? sum * double(lag) / running : 1.0;
    }
    std::size_t best = minlag;
    for (std::size_t lag = minlag; lag <= maxlag; ++lag) {
        if (d[lag] < d[best]) best = lag;
    }
    const double a = d[best - 1], b = d[best], c = d[best + 1];
    const double denominator = a - 2 * b + c;
    const double shift = denominator > 0 ? 0.5 * (a - c) / denominator : 0.0;
    return rate / (double(best) + shift);
}

double onsetnear(const Capture& capture, double aroundms, double searchms) {
    // The energy of the 10 ms before each moment (longer than the period of the lowest
    // note), in steps of a quarter millisecond.
    constexpr double windowms = 10, stepms = 0.25;
    const double perms = capture.samplerate / 1000.0;
    auto energy = [&](double atms) {
        const long to = std::lround(atms * perms);
        double sum = 0;
        for (long i = std::max(0L, to - std::lround(windowms * perms));
             i < to && i < long(capture.samples.size()); ++i)
            sum += double(capture.samples[std::size_t(i)]) * capture.samples[std::size_t(i)];
        return sum;
    };
    // The loudest moment soon after the place looked at, then back down its rise to where
    // the sound was under a tenth of that: a sudden start crosses it a tenth of the window in.
    double peakat = aroundms, peak = 0;
    for (double t = aroundms - searchms; t <= aroundms + searchms + windowms; t += stepms) {
        if (energy(t) > peak) {
            peak = energy(t);
            peakat = t;
        }
    }
    double lowestat = peakat, lowest = peak;
    for (double t = peakat; t >= aroundms - searchms; t -= stepms) {
        const double e = energy(t);
        if (e < 0.1 * peak) return t + stepms - 0.1 * windowms;
        if (e < lowest) {
            lowest = e;
            lowestat = t;
        }
    }
    return lowestat - 0.1 * windowms;
}

double firstsoundms(const Capture& capture, double fraction) {
    float loudest = 0;
    for (float s : capture.samples) loudest = std::max(loudest, std::fabs(s));
    for (std::size_t i = 0; i < capture.samples.size(); ++i) {
        if (std::fabs(capture.samples[i]) >= fraction * loudest)
            return 1000.0 * double(i) / capture.samplerate;
    }
    return -1;
}

namespace {
// Iterative radix-2 FFT in place; the inverse is unscaled.
void fft(std::vector<std::complex<double>>& x, bool inverse) {
    const std::size_t size = x.size();
    for (std::size_t i = 1, j = 0; i < size; ++i) {
        std::size_t bit = size >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (std::size_t length = 2; length <= size; length <<= 1) {
        const std::complex<double> turn =
            std::polar(1.0, (inverse ? 2.0 : -2.0) * std::numbers::pi / double(length));
        for (std::size_t i = 0; i < size; i += length) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> a = x[i + k], b = x[i + k + length / 2] * w;
                x[i + k] = a + b;
                x[i + k + length / 2] = a - b;
                w *= turn;
            }
        }
    }
}
}  // namespace

std::vector<double> spectrumdb(const Capture& capture, double fromms, std::size_t size) {
    const std::size_t from = static_cast<std::size_t>(fromms * capture.samplerate / 1000.0);
    std::vector<std::complex<double>> x(size);
    for (std::size_t i = 0; i < size; ++i) {
        const double t = 2.0 * std::numbers::pi * double(i) / double(size - 1);
        const double window =
            0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        const std::size_t at = from + i;
        x[i] = at < capture.samples.size() ? capture.samples[at] * window : 0.0;
    }
    fft(x, false);
    std::vector<double> db(size / 2);
    double strongest = 1e-300;
    for (std::size_t k = 0; k < db.size(); ++k) strongest = std::max(strongest, std::abs(x[k]));
    for (std::size_t k = 0; k < db.size(); ++k) db[k] = 20.0 * std::log10(std::abs(x[k]) / strongest + 1e-30);
    return db;
}

std::vector<double> envelopems(const Capture& capture) {
    std::size_t size = 1;
    while (size < capture.samples.size()) size <<= 1;
    std::vector<std::complex<double>> x(size);
    std::copy(capture.samples.begin(), capture.samples.end(), x.begin());
    // The analytic signal: negative frequencies dropped, positive ones doubled.
    fft(x, false);
    for (std::size_t k = 1; k < size / 2; ++k) x[k] *= 2.0;
    for (std::size_t k = size / 2 + 1; k < size; ++k) x[k] = 0.0;
    fft(x, true);
    const std::size_t window = std::size_t(capture.samplerate / 1000);
    std::vector<double> levels;
    for (std::size_t at = 0; at + window <= capture.samples.size(); at += window) {
        double sum = 0;
        for (std::size_t i = at; i < at + window; ++i) sum += std::abs(x[i]) / double(size);
        levels.push_back(sum / double(window));
    }
    return levels;
}
