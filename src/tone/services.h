#pragma once

#include <chrono>
#include <cstdint>

// The two platform services through which the program sounds tones and reads the keyboard.

// Tones below this are silence: the 20 Hz rest among them.
inline constexpr std::int32_t lowestaudibleHz = 37;

class ToneService {
public:
    virtual ~ToneService() = default;
    // Sounds freqHz for durationMs and returns once the duration has passed, so calls in a
    // row sound one after another. A frequency below 37 Hz (the 20 Hz rest) is silence.
    virtual void Beep(std::int32_t freqHz, std::int32_t durationMs) = 0;
    // Playback is running: tones come as a steady run, where riding out a stall of the machine
    // matters more than the shortest way from a key to its sound.
    virtual void setrunning(bool /*running*/) {}
    // The next Beep comes from a tick that was due at this moment: if it follows a silence
    // it is placed there rather than at the moment of the call, so that a late tick does
    // not put its note late.
    virtual void settickdue(std::chrono::steady_clock::time_point /*due*/) {}
};

class KeyStateService {
public:
    virtual ~KeyStateService() = default;
    // State of a virtual key as of the input event being handled; see isheld().
    virtual std::int16_t GetKeyState(std::int32_t virtualKey) = 0;
};

// Virtual-key codes: Shift, space, and a letter's code is that of its uppercase character.
inline constexpr std::int32_t vkshift = 16;
inline constexpr std::int32_t vkspace = 32;
inline constexpr std::int32_t vkofletter(char lowercaseLetter) { return lowercaseLetter - 'a' + 'A'; }

// A key that is down reports its whole upper byte set; toggle bits play no part.
inline constexpr std::int16_t keydownstate = static_cast<std::int16_t>(0xFF80);
inline constexpr bool isheld(std::int16_t state) { return (state & 0x1000) != 0; }
