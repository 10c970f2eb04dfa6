/*
 * Ends a transfer, whether it completed, was cancelled or lost its last reference: it is detached
 * from the client while its easy handle still exists, and only then are its curl resources freed.
 */
#include "platform/http_operation.h"

#include <curl/curl.h>

#include <utility>

#include "platform/http_client.h"

namespace platform {

static_assert(CURL_ERROR_SIZE <= 256, "curl error buffer does not fit");

HttpOperation::HttpOperation(Key, HttpRequest request) : request_(std::move(request)) {}

HttpOperation::~HttpOperation() {
    if (client_ != nullptr) {
        client_->Detach(*this);
    }
    ReleaseTransfer();
}

void HttpOperation::Cancel() {
    if (done_) {
        return;
    }
    if (client_ != nullptr) {
        client_->Detach(*this);
    }
    Finish(0, "Request aborted");
}

void HttpOperation::Finish(long status, std::string error) {
    status_ = status;
    error_ = std::move(error);
    done_ = true;
    ReleaseTransfer();
}

void HttpOperation::ReleaseTransfer() {
    if (easy_ != nullptr) {
        curl_easy_cleanup(static_cast<CURL*>(easy_));
        easy_ = nullptr;
    }
    // curl does not copy this list, so it must outlast the easy handle that was using it.
    if (headerList_ != nullptr) {
        curl_slist_free_all(static_cast<curl_slist*>(headerList_));
        headerList_ = nullptr;
    }
}

}  // namespace platform
