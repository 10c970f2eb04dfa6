/*
 * Keeps remote config values in three layers: defaults_, the active_ values that override them,
 * and fetched_ values that wait for Activate. Fetch starts a request or joins the one in flight,
 * and FinishFetch stores its answer; Activate moves that answer into active_ and writes it to the
 * state file, which Load reads at construction. Callbacks are queued and run from Poll, not from
 * the call that took them. Poll only checks whether the request is done, so the HttpClient must be
 * polled as well.
 */
#include "platform/http_remote_config_service.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

#include "core/log.h"
#include "platform/file_io.h"

namespace platform {

namespace {

using nlohmann::json;

// Gives defaults the same JSON form as server values, so the getters convert both by the same
// rules.
json ToJson(const RemoteConfigValue& value) {
    return std::visit([](const auto& v) { return json(v); }, value);
}

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

void WarnUnreadable(std::string_view key, const json& value, std::string_view type,
                    std::string_view fallback) {
    core::Log::Warning("Remote config value of {0} does not read as {1}: {2}; {3} is used", key,
                       type, value.dump(), fallback);
}

}  // namespace

HttpRemoteConfigService::HttpRemoteConfigService(HttpRemoteConfigOptions options,
                                                 std::function<HttpClient&()> client)
    : options_(std::move(options)), client_(std::move(client)) {
    Load();
}

void HttpRemoteConfigService::Load() {
    std::error_code ec;
    // The error_code form does not throw; a file that is absent or cannot be examined means
    // starting without stored values and without a warning.
    if (options_.stateFile.empty() || !std::filesystem::exists(options_.stateFile, ec))
        return;
    std::string error;
    const auto bytes = ReadFileBytes(options_.stateFile, &error);
    // With exceptions turned off, bad JSON yields a discarded value, which fails the object test
    // below just as the null used for an unreadable file does.
    const json state = bytes ? json::parse(*bytes, nullptr, false) : json();
    if (!state.is_object() || !state.contains("values") || !state["values"].is_object()) {
        core::Log::Warning("Remote config: {0} cannot be read{1}; starting from the defaults",
                           options_.stateFile.string(), error.empty() ? "" : ": " + error);
        return;
    }
    active_.values = state["values"];
    if (state.contains("etag") && state["etag"].is_string())
        active_.etag = state["etag"].get<std::string>();
}

void HttpRemoteConfigService::Complete(RemoteConfigDone done, std::string error) {
    completions_.emplace_back(std::move(done), std::move(error));
}

void HttpRemoteConfigService::SetDefaults(RemoteConfigDefaults defaults, RemoteConfigDone done) {
    std::string error;
    // An empty key is dropped and reported through the callback, but the remaining defaults still
    // replace the previous set.
    if (auto empty = defaults.find(std::string_view{}); empty != defaults.end()) {
        defaults.erase(empty);
        error = "a default without a key was left out";
    }
    defaults_ = std::move(defaults);
    Complete(std::move(done), std::move(error));
}

void HttpRemoteConfigService::Fetch(std::chrono::seconds cacheExpiration, RemoteConfigDone done) {
    if (fetch_) {
        // One request serves every caller waiting for it.
        fetchWaiters_.push_back(std::move(done));
        return;
    }
    // lastFetch_ is set only by a successful fetch in this run, so a failure or a restart does not
    // count as fresh. With an expiration of 3600 s, a fetch 600 s ago answers at once, while one
    // 3600 s ago leads to a new request; zero skips the cache.
    if (cacheExpiration.count() > 0 && lastFetch_ &&
        std::chrono::steady_clock::now() - *lastFetch_ < cacheExpiration) {
        Complete(std::move(done), {});
        return;
    }
    HttpRequest request;
    request.url = options_.url;
    request.timeout = options_.timeout;
    request.headers = {{"Accept", "application/json"}};
    // The tag must belong to the newest values held. If "A2" is fetched but not yet activated over
    // "A1", sending "A1" would download the same body again.
    const std::string& tag = fetched_ ? fetched_->etag : active_.etag;
    if (!tag.empty())
        request.headers.emplace_back("If-None-Match", tag);
    fetchWaiters_.push_back(std::move(done));
    fetch_ = client_().Send(std::move(request));
}

void HttpRemoteConfigService::FinishFetch() {
    // fetch_ is emptied first so that the next Fetch starts a new request instead of joining this
    // finished one.
    const std::shared_ptr<HttpOperation> op = std::move(fetch_);
    fetch_.reset();
    std::string error;
    if (!op->Succeeded()) {
        error = op->Error();
    } else if (op->StatusCode() == 304) {
        // Unchanged: what was last fetched (or activated) is what the server holds.
        if (!fetched_)
            fetched_ = active_;
    } else {
        const json body = json::parse(op->ResponseText(), nullptr, false);
        if (!body.is_object() || !body.contains("values") || !body["values"].is_object()) {
            error = "the answer holds no values";
        } else {
            // The new values replace the earlier ones as a whole. Without an ETag the stored tag
            // is empty, and the next request is unconditional.
            fetched_ = Values{body["values"], op->ResponseHead().Header("ETag").value_or("")};
        }
    }
    // After an error the earlier fetched values and the time of the last success stay as they
    // were.
    if (error.empty())
        lastFetch_ = std::chrono::steady_clock::now();
    for (auto& done : fetchWaiters_)
        Complete(std::move(done), error);
    fetchWaiters_.clear();
}

void HttpRemoteConfigService::Activate(RemoteConfigDone done) {
    if (!fetched_) {
        Complete(std::move(done), {});
        return;
    }
    active_ = std::move(*fetched_);
    // A moved-from optional still counts as holding a value, so it must be reset or the next
    // Activate would apply its leftovers.
    fetched_.reset();
    std::string error;
    if (!options_.stateFile.empty()) {
        const json state = {{"etag", active_.etag}, {"values", active_.values}};
        // A failed write is reported, but the new values are already in use for this run.
        if (!AtomicWriteFile(options_.stateFile, state.dump(2) + "\n", &error))
            error = "the activated values are not kept for the next start: " + error;
    }
    Complete(std::move(done), std::move(error));
}

void HttpRemoteConfigService::Poll() {
    // Done before the queue is taken, so those waiting for the fetch hear of it in this same Poll.
    if (fetch_ && fetch_->IsDone())
        FinishFetch();
    // A completion may start the next step, whose own completion waits for the next Poll.
    auto ready = std::move(completions_);
    // Callbacks may append to this queue while the loop walks ready, so it is put into a known
    // empty state first.
    completions_.clear();
    for (auto& [done, error] : ready)
        if (done)
            done(error);
}

std::optional<json> HttpRemoteConfigService::Lookup(std::string_view key) const {
    // A key the server sets to null still counts as found: it hides the default, and the getters
    // return their empty, zero or false value without a warning.
    if (auto it = active_.values.find(key); it != active_.values.end())
        return *it;
    if (auto it = defaults_.find(key); it != defaults_.end())
        return ToJson(it->second);
    return std::nullopt;
}

std::string HttpRemoteConfigService::GetString(std::string_view key) const {
    const auto value = Lookup(key);
    if (!value || value->is_null())
        return {};
    if (value->is_string())
        return value->get<std::string>();
    if (value->is_boolean())
        return value->get<bool>() ? "true" : "false";
    // Numbers, arrays and objects come back as JSON text, so 1.5 gives "1.5".
    return value->dump();
}

std::int64_t HttpRemoteConfigService::GetLong(std::string_view key) const {
    const auto value = Lookup(key);
    if (!value || value->is_null())
        return 0;
    if (value->is_number_integer()) {
        if (value->is_number_unsigned() && value->get<std::uint64_t>() > INT64_MAX) {
            WarnUnreadable(key, *value, "long", "0");
            return 0;
        }
        return value->get<std::int64_t>();
    }
    if (value->is_number_float()) {
        const double d = value->get<double>();
        // Only whole numbers convert: 3.0 gives 3, while 3.5 falls through to the warning. The
        // bound lies just under 2^63, about 9.223e18, which keeps the cast in range.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18)
            return static_cast<std::int64_t>(d);
    } else if (value->is_string()) {
        const std::string_view text = Trim(value->get_ref<const std::string&>());
        std::int64_t out = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        // The whole trimmed text must be a number: " 42 " gives 42, but "42px" and "+42" give 0
        // with a warning.
        if (ec == std::errc() && end == text.data() + text.size() && !text.empty())
            return out;
    }
    WarnUnreadable(key, *value, "long", "0");
    return 0;
}

bool HttpRemoteConfigService::GetBool(std::string_view key) const {
    const auto value = Lookup(key);
    if (!value || value->is_null())
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    if (value->is_number_integer()) {
        const auto n = value->get<std::int64_t>();
        // Other integers, such as 2, are not taken as true; they get the warning and false.
        if (n == 0 || n == 1)
            return n == 1;
    } else if (value->is_string()) {
        // Case and outer spaces do not matter, so " Yes " reads as true. Blank text matches the
        // empty entry below and gives false without a warning.
        const std::string text = Lower(Trim(value->get_ref<const std::string&>()));
        for (const char* yes : {"true", "1", "yes", "y", "on"})
            if (text == yes)
                return true;
        for (const char* no : {"false", "0", "no", "n", "off", ""})
            if (text == no)
                return false;
    }
    WarnUnreadable(key, *value, "bool", "False");
    return false;
}

}  // namespace platform
