#pragma once
// A shared library opened the first time one of its functions is called, and the functions
// defined in its place that hand over to its own: the game links none of it, so a start maps
// and binds none of it until it is wanted.
#include <SDL.h>

#include <mutex>

namespace backend {

class LazyLibrary {
  public:
    explicit LazyLibrary(const char* file) : file_(file) {}

    // Opens the library on the first call; null without it.
    void* Handle() {
        std::call_once(opened_, [this] { handle_ = SDL_LoadObject(file_); });
        return handle_;
    }
    // Whether it has been opened, without opening it.
    bool Opened() const { return handle_ != nullptr; }

    template <class Function>
    Function Find(const char* name) {
        void* library = Handle();
        return library ? reinterpret_cast<Function>(SDL_LoadFunction(library, name)) : nullptr;
    }

  private:
    const char* file_;
    std::once_flag opened_;
    void* handle_ = nullptr;
};

}  // namespace backend

// Defines `name` to hand over to `library`'s own, found the first time it is called; without
// it SDL's error says `missing` and the answer is `fallback`.
#define TT_FORWARD_TO(library, missing, Ret, name, params, args, fallback)    \
    extern "C" Ret SDLCALL name params {                                      \
        static const auto real = (library).Find<Ret(SDLCALL*) params>(#name); \
        if (!real) {                                                          \
            SDL_SetError(missing);                                            \
            return fallback;                                                  \
        }                                                                     \
        return real args;                                                     \
    }
