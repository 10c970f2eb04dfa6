// HTTP in the browser, through Emscripten's fetch. The browser runs the transfers and calls
// back between frames; Poll() finishes what arrived, so operations end on the main thread in
// Poll exactly as on the desktop. The browser's own rules apply on top of the caller's:
// cross-origin requests need the server's CORS answer, and it sets Host, Content-Length and
// the User-Agent itself.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "platform/http_client.h"
#include "platform/http_operation.h"

namespace platform {
namespace {

bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

bool ValidHeader(std::string_view name, std::string_view value) {
    auto isTokenChar = [](char c) {
        return c > ' ' && c < 127 && c != ':' && c != '(' && c != ')' && c != ',' && c != ';';
    };
    return !name.empty() && std::all_of(name.begin(), name.end(), isTokenChar) &&
           value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

emscripten_fetch_t* Fetch(void* handle) {
    return static_cast<emscripten_fetch_t*>(handle);
}

// What a finished transfer left, taken out of the fetch before it is closed.
struct Arrival {
    HttpOperation* operation;
    long status;
    std::string statusText;
    std::string body;
    std::string headers;
    bool failed;
};

std::vector<Arrival>& Arrivals() {
    static std::vector<Arrival> arrivals;
    return arrivals;
}

// An operation that goes takes its arrival with it, so every queued arrival's operation lives.
void Forget(const HttpOperation* op) {
    auto& all = Arrivals();
    all.erase(std::remove_if(all.begin(), all.end(),
                             [op](const Arrival& a) { return a.operation == op; }),
              all.end());
}

void Arrived(emscripten_fetch_t* fetch, bool failed) {
    auto* op = static_cast<HttpOperation*>(fetch->userData);
    if (op == nullptr)
        return;  // cancelled: the fetch was closed by whoever cancelled it
    Arrival a{op, fetch->status, fetch->statusText, {}, {}, failed};
    if (fetch->data != nullptr && fetch->numBytes > 0)
        a.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    const std::size_t length = emscripten_fetch_get_response_headers_length(fetch);
    if (length > 0) {
        a.headers.resize(length + 1);
        emscripten_fetch_get_response_headers(fetch, a.headers.data(), a.headers.size());
        a.headers.resize(length);
    }
    Arrivals().push_back(std::move(a));
}

void OnSuccess(emscripten_fetch_t* fetch) {
    Arrived(fetch, false);
}

void OnError(emscripten_fetch_t* fetch) {
    Arrived(fetch, true);
}

// Stops the browser's transfer and frees the fetch; its callbacks find no operation.
void Abandon(emscripten_fetch_t* fetch) {
    fetch->userData = nullptr;
    if (fetch->readyState != 4) {
        const int id = static_cast<int>(fetch->id);
        EM_ASM(
            {
                var xhr = Fetch.xhrs[$0 - 1];
                if (xhr)
                    xhr.abort();
            },
            id);
    }
    emscripten_fetch_close(fetch);
}

std::vector<std::pair<std::string, std::string>> ParseHeaders(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> headers;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.remove_suffix(1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0)
            continue;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return headers;
}

}  // namespace

std::optional<std::string> HttpResponseHead::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (SameName(key, name))
            return value;
    }
    return std::nullopt;
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    const std::vector<HttpOperation*> inFlight(active_.begin(), active_.end());
    for (HttpOperation* operation : inFlight)
        operation->Cancel();
}

std::shared_ptr<HttpOperation> HttpClient::Send(HttpRequest request) {
    auto operation = std::make_shared<HttpOperation>(HttpOperation::Key{}, std::move(request));
    HttpOperation& op = *operation;
    const HttpRequest& req = op.request_;
    for (const auto& [name, value] : req.headers) {
        if (!ValidHeader(name, value)) {
            op.Finish(0, fmt::format("Invalid header: {}", name));
            return operation;
        }
    }
    if (!req.url.starts_with("http://") && !req.url.starts_with("https://")) {
        op.Finish(0, "Unsupported protocol");
        return operation;
    }

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, req.method == HttpMethod::Post ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(req.timeout.count());
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.userData = &op;
    // Name, value, ..., null: the strings live in the operation's request until the fetch
    // has read them, which it does before emscripten_fetch returns.
    std::vector<const char*> headers;
    for (const auto& [name, value] : req.headers) {
        if (SameName(name, "User-Agent") || SameName(name, "Host") ||
            SameName(name, "Content-Length"))
            continue;  // the browser's own, which a page may not set
        headers.push_back(name.c_str());
        headers.push_back(value.c_str());
    }
    headers.push_back(nullptr);
    attr.requestHeaders = headers.data();
    if (req.method == HttpMethod::Post) {
        attr.requestData = req.body.data();
        attr.requestDataSize = req.body.size();
    }
    op.maxResponseBytes_ = maxResponseBytes;
    op.client_ = this;
    active_.insert(&op);
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, req.url.c_str());
    if (fetch == nullptr) {
        Detach(op);
        op.Finish(0, "Cannot start request");
        return operation;
    }
    // A callback that ran at once has already queued its arrival.
    op.easy_ = fetch;
    return operation;
}

void HttpClient::Poll() {
    std::vector<Arrival> arrivals;
    arrivals.swap(Arrivals());
    std::vector<Arrival> others;
    for (Arrival& a : arrivals) {
        HttpOperation* op = a.operation;
        if (!active_.count(op)) {
            others.push_back(std::move(a));  // another client's, for its own Poll
            continue;
        }
        emscripten_fetch_t* fetch = Fetch(op->easy_);
        op->easy_ = nullptr;
        Detach(*op);
        if (fetch != nullptr)
            emscripten_fetch_close(fetch);
        op->head_.statusLine =
            a.status > 0 ? fmt::format("HTTP/1.1 {} {}", a.status, a.statusText) : std::string();
        op->head_.headers = ParseHeaders(a.headers);
        std::string error;
        if (a.body.size() > op->maxResponseBytes_) {
            error = fmt::format("Response body larger than {} bytes", op->maxResponseBytes_);
        } else {
            op->response_ = std::move(a.body);
            if (a.status == 0)
                error = "Could not connect to server";
            else if (a.status >= 400)
                error = a.statusText.empty()
                            ? fmt::format("HTTP/1.1 {}", a.status)
                            : fmt::format("HTTP/1.1 {} {}", a.status, a.statusText);
            else if (a.failed)
                error = "Request failed";
        }
        op->Finish(a.status, std::move(error));
    }
    for (Arrival& a : others)
        Arrivals().push_back(std::move(a));
}

void HttpClient::Detach(HttpOperation& operation) {
    active_.erase(&operation);
    operation.client_ = nullptr;
}

bool HttpClient::Wait(const HttpOperation& operation, std::chrono::milliseconds) {
    // The browser delivers between frames, never while the game waits inside one.
    Poll();
    return operation.IsDone();
}

bool HttpClient::WaitAll(std::chrono::milliseconds) {
    Poll();
    return active_.empty();
}

bool HttpClient::WaitUntil(const HttpOperation* operation, std::chrono::milliseconds limit) {
    return operation != nullptr ? Wait(*operation, limit) : WaitAll(limit);
}

std::size_t HttpClient::OnBody(char*, std::size_t, std::size_t, void*) {
    return 0;
}

HttpOperation::HttpOperation(Key, HttpRequest request) : request_(std::move(request)) {}

HttpOperation::~HttpOperation() {
    if (client_ != nullptr)
        client_->Detach(*this);
    ReleaseTransfer();
}

void HttpOperation::Cancel() {
    if (done_)
        return;
    if (client_ != nullptr)
        client_->Detach(*this);
    Finish(0, "Request aborted");
}

void HttpOperation::Finish(long status, std::string error) {
    status_ = status;
    error_ = std::move(error);
    done_ = true;
    ReleaseTransfer();
}

void HttpOperation::ReleaseTransfer() {
    Forget(this);
    if (easy_ != nullptr) {
        Abandon(Fetch(easy_));
        easy_ = nullptr;
    }
}

}  // namespace platform
