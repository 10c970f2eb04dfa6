// The compiled part of fmt, from the headers of Debian's libfmt-dev: what libfmt.so holds,
// linked into each program instead. The game then binds no C++ shared library, so the C++
// runtime can be linked into it too (src/app/CMakeLists.txt): the runtime's shared library
// costs more pages at start, its symbol tables and relocations, than the parts the game uses.
// The instantiations are the ones libfmt.so exports for fmt 9; its files (fmt/os.h) are left
// out, since nothing here uses them.
#include <fmt/format-inl.h>

#if FMT_VERSION / 10000 != 9
#error "cmake/fmt/format.cpp instantiates what fmt 9 leaves to its compiled part"
#endif

FMT_BEGIN_NAMESPACE
namespace detail {

template FMT_API auto dragonbox::to_decimal(float x) noexcept -> dragonbox::decimal_fp<float>;
template FMT_API auto dragonbox::to_decimal(double x) noexcept -> dragonbox::decimal_fp<double>;

template FMT_API locale_ref::locale_ref(const std::locale& loc);
template FMT_API auto locale_ref::get<std::locale>() const -> std::locale;

template FMT_API auto thousands_sep_impl(locale_ref) -> thousands_sep_result<char>;
template FMT_API auto decimal_point_impl(locale_ref) -> char;
template FMT_API void buffer<char>::append(const char*, const char*);
template FMT_API void vformat_to(buffer<char>&, string_view,
                                 basic_format_args<FMT_BUFFER_CONTEXT(char)>, locale_ref);

template FMT_API auto thousands_sep_impl(locale_ref) -> thousands_sep_result<wchar_t>;
template FMT_API auto decimal_point_impl(locale_ref) -> wchar_t;
template FMT_API void buffer<wchar_t>::append(const wchar_t*, const wchar_t*);

}  // namespace detail
FMT_END_NAMESPACE
