#pragma once

// A shared library opened when it is first wanted instead of being linked: the program
// starts, and everything else works, where it is not installed. It stays loaded for the rest
// of the process, because threads and data it made may outlive their use by a moment.
class RuntimeLibrary {
public:
    explicit RuntimeLibrary(const char* filename);

    bool opened() const { return handle_ != nullptr; }
    // Opened, and every function resolved so far was found.
    bool complete() const { return handle_ != nullptr && complete_; }

    // Sets `function` to the library's `prefix` + `name`, or to null, which leaves the
    // library incomplete.
    template <typename Function>
    void resolve(Function*& function, const char* prefix, const char* name) {
        function = reinterpret_cast<Function*>(find(prefix, name));
        complete_ = complete_ && function != nullptr;
    }
    // A function the program can do without: null when missing, the library still complete.
    template <typename Function>
    Function* optional(const char* name) const {
        return reinterpret_cast<Function*>(find("", name));
    }

private:
    void* find(const char* prefix, const char* name) const;
    void* handle_ = nullptr;
    bool complete_ = true;
};
