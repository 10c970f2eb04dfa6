/*
 * Runs HTTP requests through one curl multi handle without threads of its own. Send builds an
 * operation that owns everything curl points at and adds its easy handle to the multi handle. Poll
 * lets curl move data, during which OnBody and OnHeader fill the operation, then turns each ended
 * transfer into a status and an error text. A transfer leaves the multi handle before it is
 * finished, because finishing frees the easy handle. active_ holds plain pointers, so an operation
 * must also leave that set before it is destroyed.
 */
#include "platform/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace platform {
namespace {

CURLM* Multi(void* multi) {
    return static_cast<CURLM*>(multi);
}

}  // namespace

// Refusing bytes makes curl end the transfer with a write error at once.
size_t HttpClient::OnBody(char* data, size_t size, size_t count, void* user) {
    auto* op = static_cast<HttpOperation*>(user);
    const size_t bytes = size * count;
    // response_ never grows past the cap, so the subtraction cannot wrap. With a cap of 100 and 90
    // bytes held, a chunk of 10 is kept and a chunk of 11 is refused whole.
    if (bytes > op->maxResponseBytes_ - op->response_.size()) {
        op->responseTooLarge_ = true;
        return 0;
    }
    op->response_.append(data, bytes);
    return bytes;
}

namespace {

// Keeps the head of the last response: redirects and interim replies each start a new one.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& head = *static_cast<HttpResponseHead*>(user);
    // curl's buffer has no terminating NUL, so the length comes from the arguments. Each path
    // returns the full count, as curl fails the transfer on any other value.
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.remove_suffix(1);
    }
    if (line.starts_with("HTTP/")) {
        head.statusLine = std::string(line);
        head.headers.clear();
        return size * count;
    }
    // A line without a colon, such as the blank one that ends the head, is skipped. "ETag:  abc "
    // is stored as "ETag" and "abc", and a repeated name gets an entry of its own.
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos && colon > 0) {
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
            value.remove_prefix(1);
        }
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) {
            value.remove_suffix(1);
        }
        head.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return size * count;
}

bool SameName(std::string_view a, std::string_view b) {
    // Giving both ends makes names of different length unequal, so "Accept" does not match
    // "Accept-Language". The casts matter because tolower is undefined for negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Keeps a value from ending its header line early and starting another. The explicit length 3 is
// needed because a plain literal would stop at its NUL and leave that byte unchecked.
bool ValidHeader(std::string_view name, std::string_view value) {
    auto isTokenChar = [](char c) {
        return c > ' ' && c < 127 && c != ':' && c != '(' && c != ')' && c != ',' && c != ';';
    };
    return !name.empty() && std::all_of(name.begin(), name.end(), isTokenChar) &&
           value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string_view ReasonPhrase(long status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 402:
            return "Payment Required";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 406:
            return "Not Acceptable";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 410:
            return "Gone";
        case 411:
            return "Length Required";
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        case 415:
            return "Unsupported Media Type";
        case 422:
            return "Unprocessable Entity";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        default:
            return {};
    }
}

// "HTTP/1.1 404 Not Found" whatever protocol carried the reply, with the server's own reason
// for codes the table lacks.
std::string StatusError(long status, std::string_view statusLine) {
    std::string_view reason = ReasonPhrase(status);
    if (reason.empty()) {
        // Status line: version SP code SP reason.
        const size_t first = statusLine.find(' ');
        const size_t second =
            first == std::string_view::npos ? first : statusLine.find(' ', first + 1);
        if (second != std::string_view::npos) {
            reason = statusLine.substr(second + 1);
        }
    }
    return reason.empty() ? fmt::format("HTTP/1.1 {}", status)
                          : fmt::format("HTTP/1.1 {} {}", status, reason);
}

// curl's global setup belongs to the whole process, so several clients share one call.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::optional<std::string> HttpResponseHead::Header(std::string_view name) const {
    // The first match wins when the server sent a name more than once.
    for (const auto& [key, value] : headers) {
        if (SameName(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

HttpClient::HttpClient() {
    GlobalInit();
    // A null handle is tolerated: Send then returns operations that have already failed, and Poll
    // does nothing.
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    // Copy first: each abort removes the operation from active_.
    const std::vector<HttpOperation*> inFlight(active_.begin(), active_.end());
    // Easy handles must be out of the multi handle before it is cleaned up. Cancel also clears
    // each operation's client pointer, so one that a caller still holds does not reach back into
    // this client later.
    for (HttpOperation* operation : inFlight) {
        operation->Cancel();
    }
    if (multi_ != nullptr) {
        curl_multi_cleanup(Multi(multi_));
    }
}

std::shared_ptr<HttpOperation> HttpClient::Send(HttpRequest request) {
    auto operation = std::make_shared<HttpOperation>(HttpOperation::Key{}, std::move(request));
    HttpOperation& op = *operation;
    // From here on the request is read from the operation's own copy. curl keeps pointers to the
    // post body, the header list and the error buffer instead of copying them, so they must live
    // as long as the transfer.
    const HttpRequest& req = op.request_;

    for (const auto& [name, value] : req.headers) {
        if (!ValidHeader(name, value)) {
            op.Finish(0, fmt::format("Invalid header: {}", name));
            return operation;
        }
    }
    CURL* easy = multi_ != nullptr ? curl_easy_init() : nullptr;
    if (easy == nullptr) {
        op.Finish(0, "Cannot create request");
        return operation;
    }
    op.easy_ = easy;

    // curl would otherwise add Accept, Expect: 100-continue and a form Content-Type of its
    // own; the caller's headers are the whole set. "Name:" removes an internal header and
    // sends nothing; "Name;" sends an empty value.
    curl_slist* list = nullptr;
    // A failed append returns null and leaves the old list intact, so list is replaced only on
    // success and the earlier entries can still be freed.
    auto append = [&](const std::string& line) {
        curl_slist* grown = curl_slist_append(list, line.c_str());
        if (grown != nullptr) {
            list = grown;
        }
        return grown != nullptr;
    };
    bool listOk = true;
    for (const auto& [name, value] : req.headers) {
        listOk &= append(value.empty() ? name + ";" : name + ": " + value);
    }
    for (const char* internal : {"Accept", "Expect", "Content-Type"}) {
        const bool given = std::any_of(req.headers.begin(), req.headers.end(),
                                       [&](const auto& h) { return SameName(h.first, internal); });
        if (!given) {
            listOk &= append(std::string(internal) + ":");
        }
    }
    // Handed over before the check so that Finish frees a partly built list too.
    op.headerList_ = list;
    if (!listOk) {
        op.Finish(0, "Cannot create request");
        return operation;
    }

    curl_easy_setopt(easy, CURLOPT_URL, req.url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    // Limits both the first URL and any redirect to HTTP, since curl also speaks other schemes
    // such as file.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 32L);
    // Stops curl from using signals for its time-outs, which is unsuitable in a process with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(req.timeout.count()));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, op.curlError_.data());
    // The cap is copied per operation, so a later change to the client's setting does not affect a
    // transfer under way.
    op.maxResponseBytes_ = maxResponseBytes;
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &op);
    // A length announced beyond the cap fails before any of the body is read.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxResponseBytes));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &op.head_);
    // Lets Poll get from a finished easy handle back to its operation.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &op);
    if (req.method == HttpMethod::Post) {
        // The explicit size lets a body contain NUL bytes; without it curl would measure the body
        // with strlen. Setting the post fields also selects the POST method.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(req.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, req.body.data());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }

    if (curl_multi_add_handle(Multi(multi_), easy) != CURLM_OK) {
        op.Finish(0, "Cannot start request");
        return operation;
    }
    // Set only once the multi handle has accepted the transfer. The failure paths above leave
    // client_ null, so the operation's destructor does not try to detach something that was never
    // attached.
    op.client_ = this;
    active_.insert(&op);
    return operation;
}

void HttpClient::Poll() {
    if (multi_ == nullptr) {
        return;
    }
    int running = 0;
    curl_multi_perform(Multi(multi_), &running);
    int queued = 0;
    // Ended transfers are taken from curl's message queue, so the running count is not needed.
    while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        // The message dies with the handle's removal; take what is needed first.
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        char* privateData = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &privateData);
        auto* op = reinterpret_cast<HttpOperation*>(privateData);
        long status = 0;
        // After redirects this is the status of the last response, and 0 if none arrived.
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        Detach(*op);

        std::string error;
        // Tested first because a chunk refused by OnBody reaches this point as a plain write
        // error, whose text would hide the real reason. The swap gives the memory back, which
        // clear() need not do.
        if (op->responseTooLarge_ || result == CURLE_FILESIZE_EXCEEDED) {
            error = fmt::format("Response body larger than {} bytes", op->maxResponseBytes_);
            std::string().swap(op->response_);
        } else if (result != CURLE_OK) {
            // The buffer holds curl's detailed message for this transfer; the generic text is used
            // when curl left it empty.
            error = op->curlError_[0] != '\0' ? std::string(op->curlError_.data())
                                              : std::string(curl_easy_strerror(result));
        } else if (status >= 400) {
            error = StatusError(status, op->head_.statusLine);
        }
        op->Finish(status, std::move(error));
    }
}

// Takes the transfer out of curl and out of active_ but frees nothing; the caller must finish or
// destroy the operation afterwards.
void HttpClient::Detach(HttpOperation& operation) {
    if (operation.easy_ != nullptr) {
        curl_multi_remove_handle(Multi(multi_), static_cast<CURL*>(operation.easy_));
    }
    active_.erase(&operation);
    operation.client_ = nullptr;
}

bool HttpClient::Wait(const HttpOperation& operation, std::chrono::milliseconds limit) {
    return WaitUntil(&operation, limit);
}

bool HttpClient::WaitAll(std::chrono::milliseconds limit) {
    return WaitUntil(nullptr, limit);
}

bool HttpClient::WaitUntil(const HttpOperation* operation, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    auto finished = [&] { return operation != nullptr ? operation->IsDone() : active_.empty(); };
    for (;;) {
        // Polling comes before the deadline check, so even a limit of zero makes one pass and can
        // report success.
        Poll();
        if (finished()) {
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || multi_ == nullptr) {
            return false;
        }
        // Sleeps until there is socket activity, for at most 50 ms at a time. With 120 ms left and
        // a silent network the waits are about 50, 50 and 20 ms.
        curl_multi_poll(Multi(multi_), nullptr, 0,
                        static_cast<int>(std::min<long long>(left.count(), 50)), nullptr);
    }
}

}  // namespace platform
