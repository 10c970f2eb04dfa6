/*
 * Creates the HTTP client and its pump on first use and polls the client from the pump's Update. A
 * waiting coroutine resumes through engine::WaitUntil.
 */
#include "net/http_service.h"

namespace net {

void HttpPump::Update() {
    if (service && service->client_) {
        service->client_->Poll();
        // Answers arrive on sockets nobody else watches: look again next frame.
        if (service->client_->InFlight() > 0)
            world().RequestFrame();
    }
}

platform::HttpClient& HttpService::Client() {
    if (!client_) {
        client_ = std::make_shared<platform::HttpClient>();
        client_->maxResponseBytes = maxResponseBytes;
    }
    if (!pump_)
        engine::HiddenTaskHost::Obtain(world(), pump_, "HttpPump")->service = this;
    return *client_;
}

// The pump stays, and its Update does nothing until Client() makes a new client.
void HttpService::Close() {
    client_.reset();
}

void HttpDone::await_suspend(std::coroutine_handle<engine::Task::promise_type> h) const {
    const platform::HttpOperation* op = operation;
    // Captures the operation pointer by value, so the condition does not refer to this awaiter.
    engine::WaitUntil{[op] { return op->IsDone(); }}.await_suspend(h);
}

}  // namespace net
