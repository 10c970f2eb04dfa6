#pragma once
// <coroutine> where the standard library has it. The WebAssembly toolchain's library keeps
// coroutines under <experimental/coroutine>; its names are brought into std, so the engine's
// tasks read the same in both builds.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
