#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

// At most `perMinute` actions of one key (a client address) per minute: a bucket of that
// many that refills evenly over the minute, so a burst up to the limit passes and a steady
// stream is held to the rate. Zero means no limit. Safe from any thread.
class RateLimiter {
  public:
    explicit RateLimiter(int64_t perMinute) : perMinute_(perMinute) {}

    // True, and counted, when the key may act now. Otherwise false, nothing counted, and
    // `retryAfterMillis` (when given) tells how long until it may.
    bool Allow(const std::string& key, int64_t nowMillis, int64_t* retryAfterMillis = nullptr);

    int64_t PerMinute() const { return perMinute_; }

  private:
    struct Bucket {
        double tokens = 0;
        int64_t updatedAt = 0;
    };
    void DropFullBuckets(int64_t nowMillis);

    int64_t perMinute_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    int64_t lastSweep_ = 0;
};

}  // namespace server
