// libcurl is loaded when the game first speaks HTTP, not when the program starts: with the
// TLS, Kerberos, LDAP and SSH libraries it brings, it is a quarter of the libraries a start
// would otherwise map and bind before the window can open. The functions of libcurl's API
// the game calls are defined here and hand over to the library's own.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>
#include <openssl/crypto.h>
#include <openssl/ssl.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// OpenSSL's own start, which libcurl's asks for, reads the text of every error it can
// report into a table (half a MiB of its pages, all kept) to spell out a failure's reason.
// Started first without them, it keeps the rest of that start as libcurl asks for it (the
// system's configuration included), and a failed handshake still names the library and the
// reason by number: "error:0A00010B:lib(20)::reason(267)" where it would say "SSL
// routines::wrong version number". Certificate problems keep their words, which come from
// elsewhere.
void StartTlsWithoutErrorTexts(void* curl) {
    using Start = int (*)(std::uint64_t options, const void* settings);
    if (auto start = reinterpret_cast<Start>(dlsym(curl, "OPENSSL_init_ssl")))
        start(OPENSSL_INIT_NO_LOAD_SSL_STRINGS | OPENSSL_INIT_NO_LOAD_CRYPTO_STRINGS, nullptr);
}

void* Library() {
    static void* const handle = [] {
        void* h = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            // Nothing sensible runs on: every request would go nowhere without a word.
            std::fprintf(stderr, "tiletrio: cannot load libcurl: %s\n", dlerror());
            std::abort();
        }
        StartTlsWithoutErrorTexts(h);
        return h;
    }();
    return handle;
}

template <class Function>
Function Find(const char* name) {
    void* found = dlsym(Library(), name);
    if (!found) {
        std::fprintf(stderr, "tiletrio: libcurl has no %s\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

}  // namespace

// libcurl links librtmp, which brings GnuTLS, whose constructor sets itself up as it loads
// (random generator, PKCS#11 modules, the system's priorities: near 1 MiB of pages) though
// the game's TLS is OpenSSL's. GnuTLS waits for an explicit start, which librtmp and LDAP, its
// only users here, make themselves, when the program defines this function; the
// executable exports it (src/platform/CMakeLists.txt) so that the library's lookup finds it.
// Its environment variable would do the same, but setting it while other threads read the
// environment is not safe, and programs the game starts would inherit it.
extern "C" int _gnutls_global_init_skip();
extern "C" int _gnutls_global_init_skip() {
    return 1;
}

// Each one finds the library's own the first time it is called.
#define TT_FORWARD(Ret, name, params, args)                  \
    extern "C" Ret name params {                             \
        static const auto real = Find<Ret(*) params>(#name); \
        return real args;                                    \
    }

TT_FORWARD(CURLcode, curl_global_init, (long flags), (flags))
TT_FORWARD(CURL*, curl_easy_init, (void), ())
TT_FORWARD(void, curl_easy_cleanup, (CURL * handle), (handle))
TT_FORWARD(const char*, curl_easy_strerror, (CURLcode code), (code))
TT_FORWARD(CURLM*, curl_multi_init, (void), ())
TT_FORWARD(CURLMcode, curl_multi_cleanup, (CURLM * multi), (multi))
TT_FORWARD(CURLMcode, curl_multi_add_handle, (CURLM * multi, CURL* handle), (multi, handle))
TT_FORWARD(CURLMcode, curl_multi_remove_handle, (CURLM * multi, CURL* handle), (multi, handle))
TT_FORWARD(CURLMcode, curl_multi_perform, (CURLM * multi, int* running), (multi, running))
TT_FORWARD(CURLMcode, curl_multi_poll,
           (CURLM * multi, struct curl_waitfd* extra, unsigned int count, int timeoutMs,
            int* ready),
           (multi, extra, count, timeoutMs, ready))
TT_FORWARD(CURLMsg*, curl_multi_info_read, (CURLM * multi, int* queued), (multi, queued))
TT_FORWARD(struct curl_slist*, curl_slist_append, (struct curl_slist * list, const char* text),
           (list, text))
TT_FORWARD(void, curl_slist_free_all, (struct curl_slist * list), (list))

// The two variadic functions keep libcurl's own signatures, whose last named parameter is an
// enum; every value of CURLoption and CURLINFO fits an int, so its promotion is itself, which
// clang's -Wvarargs cannot know.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif

// An option's number says the type of its value.
extern "C" CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    using Real = CURLcode (*)(CURL*, CURLoption, ...);
    static const Real real = Find<Real>("curl_easy_setopt");
    va_list values;
    va_start(values, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = real(handle, option, va_arg(values, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        result = real(handle, option, va_arg(values, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        using Callback = void (*)();
        result = real(handle, option, va_arg(values, Callback));
    } else if (option < CURLOPTTYPE_BLOB) {
        result = real(handle, option, va_arg(values, curl_off_t));
    } else {
        result = real(handle, option, va_arg(values, void*));
    }
    va_end(values);
    return result;
}

// Every piece of information is written through a pointer.
extern "C" CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    using Real = CURLcode (*)(CURL*, CURLINFO, ...);
    static const Real real = Find<Real>("curl_easy_getinfo");
    va_list values;
    va_start(values, info);
    void* into = va_arg(values, void*);
    va_end(values);
    return real(handle, info, into);
}

#if defined(__clang__)
#pragma clang diagnostic pop
#endif
