#include "jackmidi.h"

#include <QMetaObject>
#include <algorithm>
#include <vector>

JackMidi::JackMidi(MidiToneService& tones, QObject* parent) : QObject(parent), tones_(tones) {}

JackMidi::~JackMidi() {
    closeinput();
    closeoutput();
}

bool JackMidi::openoutput(const std::string& destination, int channel, bool midionly, std::string& error) {
    tones_.setchannel(channel);
    tones_.setmidionly(false);
    if (!tones_.openoutput(destination, error)) return false;
    tones_.setmidionly(midionly);
    return true;
}

void JackMidi::closeoutput() {
    tones_.closeoutput();
    tones_.setmidionly(false);  // the program's own sound comes back with the port gone
}

bool JackMidi::openinput(const std::string& source, NoteHandler handler, std::string& error) {
    closeinput();
    handler_ = std::move(handler);
    reader_ = MidiNoteReader{};
    return input_.open(
        source, [this](const unsigned char* bytes, std::size_t length) { received(bytes, length); }, error);
}

void JackMidi::closeinput() {
    input_.close();  // no more calls of received() after this
    // Notes held on the keyboard end with the port.
    for (std::size_t note = 0; note < delivered_.size(); ++note) {
        struck_[note] = false;
        held_[note] = false;
        if (delivered_[note] && handler_) handler_(int(note), false);
        delivered_[note] = false;
    }
}

void JackMidi::received(const unsigned char* bytes, std::size_t length) {
    bool changed = false;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    reader_.read(bytes, length, [&](int note, bool on) {
        const auto index = std::size_t(note & 0x7F);
        if (on) {
            struckat_[index].store(now, std::memory_order_relaxed);
            struck_[index].store(true, std::memory_order_release);
        }
        held_[index].store(on, std::memory_order_relaxed);
        changed = true;
    });
    // One delivery at a time waits on the UI thread, however many notes come meanwhile.
    if (changed && !posted_.exchange(true, std::memory_order_acq_rel))
        QMetaObject::invokeMethod(
            this, [this] { deliver(); }, Qt::QueuedConnection);
}

void JackMidi::deliver() {
    posted_.store(false, std::memory_order_release);
    // The notes let go since the last delivery first, then those struck, in the order they came.
    for (std::size_t note = 0; note < delivered_.size(); ++note) release(note);
    std::vector<std::pair<std::int64_t, std::size_t>> struck;
    for (std::size_t note = 0; note < delivered_.size(); ++note) {
        if (struck_[note].exchange(false, std::memory_order_acq_rel))
            struck.emplace_back(struckat_[note].load(std::memory_order_relaxed), note);
    }
    std::sort(struck.begin(), struck.end());
    for (const auto& [at, note] : struck) {
        // Each note played holds the UI thread for its tone: a note struck and let go that has
        // waited too long behind the others is dropped, so that a flood never piles up. One
        // still held is played, late or not.
        const auto waited =
            std::chrono::steady_clock::now().time_since_epoch() - std::chrono::steady_clock::duration(at);
        if (!held_[note].load(std::memory_order_relaxed) && waited > staleafter) continue;
        if (delivered_[note] && handler_) handler_(int(note), false);  // struck again while held
        delivered_[note] = true;
        if (handler_) handler_(int(note), true);
        release(note);
    }
}

void JackMidi::release(std::size_t note) {
    if (!delivered_[note] || held_[note].load(std::memory_order_relaxed)) return;
    delivered_[note] = false;
    if (handler_) handler_(int(note), false);
}
