/*
 * Unsent events wait in one queue, and the first inFlightCount_ of them belong to the request
 * under way. They stay queued until FinishBatch sees its answer, so a failed or cancelled request
 * loses nothing. Poll drives the cycle: it answers queued checks, settles a finished request and
 * starts the next one once wait_ has passed since lastBatch_. With one request at a time, events
 * leave from the front in order. spoolDirty_ tells that the queue may differ from the file.
 * Nothing here takes a lock, so calls must not overlap between threads.
 */
#include "platform/otlp_analytics_service.h"

#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <system_error>

#include "core/log.h"
#include "platform/file_io.h"
#include "platform/wall_clock.h"

namespace platform {

const char* EnumName(AnalyticsDependencyStatus status) {
    switch (status) {
        case AnalyticsDependencyStatus::Available:
            return "Available";
        case AnalyticsDependencyStatus::UnavailableInvalidEndpoint:
            return "UnavailableInvalidEndpoint";
        case AnalyticsDependencyStatus::UnavailableSpoolFolder:
            return "UnavailableSpoolFolder";
    }
    return "Unknown";
}

namespace {

// A refusal that sending again cannot cure: the collector will never take this batch.
bool Permanent(const HttpOperation& operation) {
    // 400 or 404 ends the batch for good; 408 (timeout), 429 (too many requests) and 503 leave it
    // queued for another try.
    const long status = operation.StatusCode();
    return status >= 400 && status < 500 && status != 408 && status != 429;
}

}  // namespace

OtlpAnalyticsService::OtlpAnalyticsService(OtlpAnalyticsOptions options,
                                           std::function<HttpClient&()> client)
    : options_(std::move(options)), client_(std::move(client)) {
    // Built before any event is logged, because LogEvent copies these attributes into each record.
    resource_ = otlp::Attributes(options_.resource);
    lastBatch_ = std::chrono::steady_clock::now();
    wait_ = options_.batchInterval;
    LoadSpool();
}

// At most one request is waited for here; a batch already under way is not followed by another,
// and the rest goes to the spool. The client function must still work at this point.
OtlpAnalyticsService::~OtlpAnalyticsService() {
    if (!inFlight_ && !pending_.empty())
        SendBatch();
    if (inFlight_) {
        client_().Wait(*inFlight_, options_.quitWait);
        if (inFlight_->IsDone()) {
            FinishBatch();
        } else {
            // The cancelled events are still at the front of pending_, so the spool keeps them for
            // the next start.
            inFlight_->Cancel();
            inFlight_.reset();
            inFlightCount_ = 0;
        }
    }
    if (spoolDirty_)
        WriteSpool();
}

AnalyticsDependencyStatus OtlpAnalyticsService::Check() const {
    const std::string& url = options_.endpoint;
    const bool web = (url.rfind("http://", 0) == 0 && url.size() > 7) ||
                     (url.rfind("https://", 0) == 0 && url.size() > 8);
    if (!web || url.find_first_of(" \r\n") != std::string::npos)
        return AnalyticsDependencyStatus::UnavailableInvalidEndpoint;
    const std::filesystem::path folder = options_.spoolFile.parent_path();
    std::error_code ec;
    if (!folder.empty())
        std::filesystem::create_directories(folder, ec);
    // A bare file name has no parent path, so the current folder is the one tested for writing.
    const std::string checked = folder.empty() ? "." : folder.string();
    if (ec || access(checked.c_str(), W_OK) != 0)
        return AnalyticsDependencyStatus::UnavailableSpoolFolder;
    return AnalyticsDependencyStatus::Available;
}

void OtlpAnalyticsService::CheckDependencies(std::function<void(AnalyticsDependencyStatus)> done) {
    checks_.push_back(std::move(done));
}

void OtlpAnalyticsService::LogEvent(std::string_view name,
                                    std::vector<AnalyticsParameter> parameters) {
    // The record carries the user properties as they are now; a later SetUserProperty does not
    // alter events already queued.
    Append({resource_, otlp::LogRecord(name, parameters, WallClock::UnixNanos())});
}

void OtlpAnalyticsService::SetUserProperty(std::string_view name, std::string_view value) {
    const std::string key = kUserPropertyPrefix + std::string(name);
    // Attributes returns an array, here of one element, which replaces the entry with the same key
    // so that no key appears twice.
    otlp::Json attribute = otlp::Attributes({{key, std::string(value)}})[0];
    for (auto& existing : resource_) {
        if (existing["key"] == key) {
            existing = std::move(attribute);
            return;
        }
    }
    resource_.push_back(std::move(attribute));
}

void OtlpAnalyticsService::Poll() {
    // A check may queue another check from its callback; those wait for the next Poll.
    auto checks = std::move(checks_);
    checks_.clear();
    for (auto& done : checks)
        if (done)
            done(Check());
    // Settling comes before sending, so a finished request can make way for the next batch within
    // the same Poll.
    if (inFlight_ && inFlight_->IsDone())
        FinishBatch();
    if (!inFlight_ && !pending_.empty() && std::chrono::steady_clock::now() - lastBatch_ >= wait_)
        SendBatch();
}

void OtlpAnalyticsService::OnPause() {
    // This ignores wait_, so a pause also tries a collector that is being asked less often.
    if (!inFlight_ && !pending_.empty())
        SendBatch();
    // The application may be killed in the background: the disk holds all that is unsent.
    if (spoolDirty_)
        WriteSpool();
}

void OtlpAnalyticsService::Append(otlp::PendingRecord record) {
    pending_.push_back(std::move(record));
    spoolDirty_ = true;
    // With a limit of 2000 and 100 events in flight, the 2001st event removes the one at index
    // 100. Removing from the front instead would make FinishBatch erase events that were never
    // sent.
    if (pending_.size() <= options_.spoolLimit || pending_.size() <= inFlightCount_)
        return;
    // The oldest event not in the batch under way goes.
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(inFlightCount_));
    // Only the first drop of a run is logged, so a long time offline does not fill the log.
    if (dropped_++ == 0)
        core::Log::Warning(
            "Analytics: more than {0} events wait for the collector; the oldest are dropped",
            options_.spoolLimit);
}

void OtlpAnalyticsService::SendBatch() {
    // Callers make sure that nothing is in flight and the queue is not empty. The batch is a copy;
    // pending_ itself is left alone.
    inFlightCount_ = std::min({options_.maxBatch, batchLimit_, pending_.size()});
    const std::vector<otlp::PendingRecord> batch(
        pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(inFlightCount_));
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = options_.endpoint;
    request.headers = {{"Content-Type", "application/json"}};
    request.body = otlp::ExportRequest(batch, options_.scopeName, options_.scopeVersion).dump();
    request.timeout = options_.timeout;
    inFlight_ = client_().Send(std::move(request));
    lastBatch_ = std::chrono::steady_clock::now();
}

void OtlpAnalyticsService::FinishBatch() {
    const std::shared_ptr<HttpOperation> done = std::move(inFlight_);
    inFlight_.reset();
    const auto count = static_cast<std::ptrdiff_t>(inFlightCount_);
    inFlightCount_ = 0;
    lastBatch_ = std::chrono::steady_clock::now();
    // Too large for the collector: the same events go again in smaller batches.
    if (done->StatusCode() == 413 && count > 1) {
        // A refused batch of 100 is followed by batches of 50, then 25. The limit is not raised
        // again during the run. A single event answered with 413 falls through to the permanent
        // refusals below, since it cannot be split.
        batchLimit_ = std::max<std::size_t>(1, static_cast<std::size_t>(count) / 2);
        wait_ = options_.batchInterval;
        // Moving lastBatch_ back by the whole wait lets the next Poll send at once.
        lastBatch_ -= wait_;
        return;
    }
    if (done->Succeeded() || Permanent(*done)) {
        wait_ = options_.batchInterval;
        if (!done->Succeeded())
            core::Log::Warning("Analytics: the collector refused {0} events: {1}", count,
                               done->Error());
        // Erasing by count is right only because Append adds at the back and never removes an
        // event in flight.
        pending_.erase(pending_.begin(), pending_.begin() + count);
        spoolDirty_ = true;
        // A full batch means a backlog: it drains batch after batch, not one per interval.
        if (!pending_.empty() &&
            static_cast<std::size_t>(count) >= std::min(options_.maxBatch, batchLimit_))
            lastBatch_ -= wait_;
        // What the spool holds was sent: it must not be sent again after a restart.
        std::error_code ec;
        if (std::filesystem::exists(options_.spoolFile, ec))
            WriteSpool();
        return;
    }
    // With the default options the wait grows from 5 seconds to 10, 20, 40, 80, 160 and then stays
    // at 300. The inner maximum keeps it from falling below the batch interval.
    core::Log::Warning("Analytics: {0} events wait for the collector: {1}", pending_.size(),
                       done->Error());
    // A collector away is asked less and less often, so an idle game offline stays idle.
    wait_ = std::min(wait_ * 2, std::max(options_.longestRetryWait, options_.batchInterval));
    // What the spool holds already need not be written again.
    if (spoolDirty_)
        WriteSpool();
}

void OtlpAnalyticsService::WriteSpool() {
    // Cleared first and set again if the write fails, so a later call tries once more.
    spoolDirty_ = false;
    std::error_code ec;
    if (pending_.empty()) {
        std::filesystem::remove(options_.spoolFile, ec);
        return;
    }
    std::string lines;
    // One JSON object per line: dump escapes line breaks inside strings, so LoadSpool can split
    // the file at each newline.
    for (const auto& r : pending_)
        lines += otlp::Json{{"resource", r.resourceAttributes}, {"record", r.record}}.dump() + "\n";
    std::string error;
    if (!AtomicWriteFile(options_.spoolFile, lines, &error)) {
        spoolDirty_ = true;
        core::Log::Warning("Analytics: cannot keep unsent events in {0}: {1}",
                           options_.spoolFile.string(), error);
    }
}

void OtlpAnalyticsService::LoadSpool() {
    std::error_code ec;
    if (options_.spoolFile.empty() || !std::filesystem::exists(options_.spoolFile, ec))
        return;
    std::string error;
    const auto bytes = ReadFileBytes(options_.spoolFile, &error);
    if (!bytes) {
        core::Log::Warning("Analytics: cannot read unsent events from {0}: {1}",
                           options_.spoolFile.string(), error);
        return;
    }
    std::istringstream in(*bytes);
    std::string line;
    int damaged = 0;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        // With exceptions turned off, a line that does not parse gives a discarded value, which is
        // no object and so counts as damaged.
        otlp::Json entry = otlp::Json::parse(line, nullptr, false);
        if (!entry.is_object() || !entry.contains("resource") || !entry["resource"].is_array() ||
            !entry.contains("record") || !entry["record"].is_object()) {
            ++damaged;
            continue;
        }
        pending_.push_back({entry["resource"], entry["record"]});
        // Lines run from oldest to newest, so a file of 2100 events loads its last 2000 under the
        // default limit.
        if (pending_.size() > options_.spoolLimit)
            pending_.pop_front();
    }
    if (damaged > 0)
        core::Log::Warning("Analytics: {0} damaged lines in {1} were dropped", damaged,
                           options_.spoolFile.string());
}

}  // namespace platform
