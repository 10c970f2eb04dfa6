#pragma once
// The game's one HTTP client, as a shared asset: every service that speaks HTTP (the
// leaderboard, the country lookup, and whatever comes next) sends through it, so they
// share one connection pool and one pump. The pump is a hidden component that polls the
// client once a frame, before the frame's tasks resume; it is made the first time the
// client is asked for.
//
//   std::shared_ptr<platform::HttpOperation> op = http->Client().Send(request);
//   co_await net::HttpDone{op.get()};
#include <coroutine>
#include <cstddef>
#include <memory>

#include "engine/hidden_task_host.h"
#include "engine/object.h"
#include "engine/task.h"
#include "engine/world.h"
#include "platform/http_client.h"

namespace net {

class HttpService;

class HttpPump : public engine::HiddenTaskHost {
  public:
    HttpService* service = nullptr;

  protected:
    void Update() override;
};

class HttpService : public engine::Asset {
  public:
    // Given to the client when it is made.
    std::size_t maxResponseBytes = platform::HttpClient::kDefaultMaxResponseBytes;

    // The client; a first call also starts its pump in the asset's world.
    platform::HttpClient& Client();
    // Aborts whatever is in flight and closes kept-alive connections (before a test's
    // server stops, say). The next Client() starts afresh.
    void Close();

  private:
    friend class HttpPump;
    std::shared_ptr<platform::HttpClient> client_;
    engine::Ref<HttpPump> pump_;
};

// `co_await HttpDone{operation.get()};` resumes in the first frame the operation is done.
// Holds a plain pointer: the caller keeps the operation alive across the wait.
struct HttpDone {
    const platform::HttpOperation* operation;
    bool await_ready() const { return operation->IsDone(); }
    void await_suspend(std::coroutine_handle<engine::Task::promise_type> h) const;
    void await_resume() const {}
};

}  // namespace net
