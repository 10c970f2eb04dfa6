// libcurl loaded at first use brings GnuTLS with it; the game's TLS is OpenSSL's, so GnuTLS
// must stay unstarted (near 1 MiB of pages otherwise), without the environment touched while
// other threads may read it, and still start when one of its own users asks.
#include <curl/curl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr const char* kVariable = "GNUTLS_NO_IMPLICIT_INIT";
// What GnuTLS answers while it has not been started.
constexpr int kNotStarted = -402;  // GNUTLS_E_LIB_IN_ERROR_STATE

TEST(CurlLibrary, LoadingLibcurlLeavesGnutlsUnstartedUntilAsked) {
    if (std::getenv(kVariable))
        GTEST_SKIP() << kVariable << " is set here already";
    ASSERT_STREQ(curl_easy_strerror(CURLE_OK), "No error");  // loads libcurl
    void* gnutls = dlopen("libgnutls.so.30", RTLD_NOW | RTLD_NOLOAD);
    if (!gnutls)
        GTEST_SKIP() << "this libcurl brings no GnuTLS";
    using Random = int (*)(int level, void* data, std::size_t size);
    using Start = int (*)();
    using Stop = void (*)();
    const auto random = reinterpret_cast<Random>(dlsym(gnutls, "gnutls_rnd"));
    const auto start = reinterpret_cast<Start>(dlsym(gnutls, "gnutls_global_init"));
    const auto stop = reinterpret_cast<Stop>(dlsym(gnutls, "gnutls_global_deinit"));
    ASSERT_TRUE(random && start && stop);
    unsigned char bytes[8];
    EXPECT_EQ(random(0, bytes, sizeof bytes), kNotStarted);
    EXPECT_EQ(std::getenv(kVariable), nullptr);

    // librtmp and LDAP start it themselves before their first use.
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(random(0, bytes, sizeof bytes), 0);
    stop();
    dlclose(gnutls);
}

}  // namespace
