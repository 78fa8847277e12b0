/*
 * auf_eigenem_thread runs a callable on a separate thread named qv-kontext with a stack of at
 * least 8 MiB and returns its status. The captured values are read after the call returns, so the
 * test depends on the callable having finished by then.
 */
#include "platform/stapelthread.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

namespace qv::platform {
namespace {

TEST(StapelThread, EigenerThreadMitAchtMiBStapel) {
    std::size_t stapel = 0;
    bool anderer_thread = false;
    char name[16] = {};
    pthread_t haupt = pthread_self();
    Status s = auf_eigenem_thread([&] {
        pthread_attr_t attr;
        ASSERT_EQ(pthread_getattr_np(pthread_self(), &attr), 0);
        pthread_attr_getstacksize(&attr, &stapel);
        pthread_attr_destroy(&attr);
        anderer_thread = !pthread_equal(haupt, pthread_self());
        // Linux thread names fit in 16 bytes including the terminating NUL, hence the buffer size.
        pthread_getname_np(pthread_self(), name, sizeof name);
    });
    ASSERT_TRUE(s.ok()) << s.fehler();
    EXPECT_TRUE(anderer_thread);
    EXPECT_GE(stapel, 8u * 1024 * 1024);
    EXPECT_STREQ(name, "qv-kontext");
}

}  // namespace
}  // namespace qv::platform
