// A keyboard for the Wayland tests: types into the focused window of a wlroots compositor
// through the virtual-keyboard protocol, as a real US keyboard would. It hands the compositor
// a whole keymap (evdev rules, pc105, us), presses modifier keys as keys and sends the
// modifier state its own xkb state gives, so the window and an XWayland behind it see what
// a physical keyboard makes them see.
//
//   zirpel-testkeyboard [-d MS] [-s MS] [-k KEY] [-P KEY] [-p KEY] [-M MOD] [-m MOD] [TEXT]...
//
// TEXT is typed character by character (-d MS between characters); -k taps a key by its
// keysym name, -P presses and -p releases one; -M and -m press and release a modifier (ctrl,
// alt, shift, super); -s sleeps. Exits 1 with the reason when the compositor cannot be
// reached or a key has no place on the keyboard.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace {
wl_seat* seat = nullptr;
zwp_virtual_keyboard_manager_v1* manager = nullptr;

void announced(void*, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
}
void withdrawn(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener registrylistener{announced, withdrawn};

int fail(const std::string& why) {
    std::fprintf(stderr, "zirpel-testkeyboard: %s\n", why.c_str());
    return 1;
}

class Keyboard {
public:
    Keyboard(wl_display* display, zwp_virtual_keyboard_v1* keyboard, xkb_keymap* keymap)
        : display_(display), keyboard_(keyboard), keymap_(keymap), state_(xkb_state_new(keymap)) {}
    ~Keyboard() { xkb_state_unref(state_); }

    // The key code (evdev's) and whether Shift is needed for a keysym, from the keymap's
    // first layout: its first level, else its second.
    bool find(xkb_keysym_t symbol, xkb_keycode_t& code, bool& shifted) const {
        for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap_); key <= xkb_keymap_max_keycode(keymap_);
             ++key) {
            for (xkb_level_index_t level = 0; level < 2; ++level) {
                const xkb_keysym_t* symbols = nullptr;
                const int count = xkb_keymap_key_get_syms_by_level(keymap_, key, 0, level, &symbols);
                for (int i = 0; i < count; ++i) {
                    if (symbols[i] != symbol) continue;
                    code = key;
                    shifted = level == 1;
                    return true;
                }
            }
        }
        return false;
    }

    // A key goes down or up, and the modifier state follows, as a keyboard sends them.
    void send(xkb_keycode_t code, bool down) {
        xkb_state_update_key(state_, code, down ? XKB_KEY_DOWN : XKB_KEY_UP);
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        zwp_virtual_keyboard_v1_key(keyboard_, std::uint32_t(now.count()), code - 8,
                                    down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        zwp_virtual_keyboard_v1_modifiers(keyboard_,
                                          xkb_state_serialize_mods(state_, XKB_STATE_MODS_DEPRESSED),
                                          xkb_state_serialize_mods(state_, XKB_STATE_MODS_LATCHED),
                                          xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED),
                                          xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE));
        wl_display_flush(display_);
    }

    bool key(xkb_keysym_t symbol, bool press, bool release) {
        xkb_keycode_t code = 0, shift = 0;
        bool shifted = false, unused = false;
        if (!find(symbol, code, shifted) || (shifted && !find(XKB_KEY_Shift_L, shift, unused))) return false;
        if (shifted && press) send(shift, true);
        if (press) send(code, true);
        if (release) send(code, false);
        if (shifted && release) send(shift, false);
        return true;
    }

private:
    wl_display* display_;
    zwp_virtual_keyboard_v1* keyboard_;
    xkb_keymap* keymap_;
    xkb_state* state_;
};

xkb_keysym_t modifierkey(const std::string& name) {
    if (name == "ctrl") return XKB_KEY_Control_L;
    if (name == "alt") return XKB_KEY_Alt_L;
    if (name == "shift") return XKB_KEY_Shift_L;
    if (name == "super" || name == "logo") return XKB_KEY_Super_L;
    return XKB_KEY_NoSymbol;
}
}  // namespace

int main(int argc, char** argv) {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return fail("cannot reach the Wayland compositor (WAYLAND_DISPLAY)");
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registrylistener, nullptr);
    wl_display_roundtrip(display);
    if (!seat || !manager) return fail("the compositor offers no seat or no virtual keyboards");

    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    xkb_keymap* keymap =
        context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    if (!keymap) return fail("cannot make a US keymap (xkb-data missing?)");
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    const std::size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("zirpel-keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, text, size) != ssize_t(size)) return fail("cannot hand over the keymap");
    std::free(text);

    zwp_virtual_keyboard_v1* virtualkeyboard =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat);
    zwp_virtual_keyboard_v1_keymap(virtualkeyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   std::uint32_t(size));
    wl_display_roundtrip(display);
    close(fd);
    Keyboard keyboard(display, virtualkeyboard, keymap);

    const auto sleepms = [](const char* value) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(value)));
    };
    int status = 0;
    long characterdelayms = 0;
    for (int i = 1; i < argc && status == 0; ++i) {
        const std::string argument = argv[i];
        const bool takesvalue = argument == "-d" || argument == "-s" || argument == "-k" ||
                                argument == "-P" || argument == "-p" || argument == "-M" || argument == "-m";
        if (takesvalue && i + 1 >= argc) {
            status = fail(argument + " needs a value");
            break;
        }
        if (argument == "-d") {
            characterdelayms = std::atol(argv[++i]);
        } else if (argument == "-s") {
            sleepms(argv[++i]);
        } else if (argument == "-k" || argument == "-P" || argument == "-p") {
            const std::string name = argv[++i];
            const xkb_keysym_t symbol = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
            if (symbol == XKB_KEY_NoSymbol || !keyboard.key(symbol, argument != "-p", argument != "-P"))
                status = fail("no key for " + name);
        } else if (argument == "-M" || argument == "-m") {
            const std::string name = argv[++i];
            const xkb_keysym_t symbol = modifierkey(name);
            if (symbol == XKB_KEY_NoSymbol || !keyboard.key(symbol, argument == "-M", argument == "-m"))
                status = fail("no modifier " + name);
        } else {
            for (std::size_t c = 0; c < argument.size() && status == 0; ++c) {
                if (c > 0 && characterdelayms > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(characterdelayms));
                const xkb_keysym_t symbol = xkb_utf32_to_keysym(static_cast<unsigned char>(argument[c]));
                if (!keyboard.key(symbol, true, true))
                    status = fail(std::string("no key for '") + argument[c] + "'");
            }
        }
    }
    wl_display_roundtrip(display);
    zwp_virtual_keyboard_v1_destroy(virtualkeyboard);
    zwp_virtual_keyboard_manager_v1_destroy(manager);
    wl_seat_destroy(seat);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    wl_display_disconnect(display);
    return status;
}
