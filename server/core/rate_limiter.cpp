#include "server/core/rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace server {
namespace {
constexpr int64_t kMinute = 60 * 1000;
}

bool RateLimiter::Allow(const std::string& key, int64_t nowMillis, int64_t* retryAfterMillis) {
    if (perMinute_ <= 0) {
        return true;
    }
    std::lock_guard lock(mutex_);
    DropFullBuckets(nowMillis);
    const double capacity = static_cast<double>(perMinute_);
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{capacity, nowMillis});
    Bucket& bucket = it->second;
    if (!fresh) {
        const int64_t elapsed = std::max<int64_t>(0, nowMillis - bucket.updatedAt);
        bucket.tokens = std::min(capacity, bucket.tokens + capacity * static_cast<double>(elapsed) /
                                                               static_cast<double>(kMinute));
        bucket.updatedAt = std::max(bucket.updatedAt, nowMillis);
    }
    if (bucket.tokens >= 1.0) {
        bucket.tokens -= 1.0;
        return true;
    }
    if (retryAfterMillis != nullptr) {
        const double missing = 1.0 - bucket.tokens;
        *retryAfterMillis = static_cast<int64_t>(std::ceil(missing * kMinute / capacity));
    }
    return false;
}

void RateLimiter::DropFullBuckets(int64_t nowMillis) {
    // A bucket untouched for a minute is full again and means the same as no bucket; dropping
    // those keeps the table as small as the set of recently active addresses.
    if (nowMillis - lastSweep_ < kMinute) {
        return;
    }
    lastSweep_ = nowMillis;
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        it = nowMillis - it->second.updatedAt >= kMinute ? buckets_.erase(it) : std::next(it);
    }
}

}  // namespace server
