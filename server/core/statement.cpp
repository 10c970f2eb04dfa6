/*
 * Wraps one use of a prepared SQLite statement. A failed bind is only remembered and comes out as
 * an error at the next step, so binds can be chained unchecked.
 */
#include "server/core/statement.h"

namespace server {

Statement::~Statement() {
    if (stmt_ != nullptr) {
        sqlite3_reset(stmt_);
        // SQLite keeps bindings across a reset, so they need a call of their own.
        sqlite3_clear_bindings(stmt_);
    }
}

Statement& Statement::Bind(int index, int64_t value) {
    if (stmt_ == nullptr || sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) {
        bindFailed_ = true;
    }
    return *this;
}

Statement& Statement::Bind(int index, std::string_view value) {
    if (stmt_ == nullptr ||
        sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
        bindFailed_ = true;
    }
    return *this;
}

int Statement::Step() {
    if (stmt_ == nullptr || bindFailed_) {
        return SQLITE_MISUSE;
    }
    return sqlite3_step(stmt_);
}

bool Statement::Run() {
    int rc = Step();
    while (rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt_);
    }
    return rc == SQLITE_DONE;
}

int64_t Statement::Int64At(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string Statement::TextAt(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (text == nullptr) {
        return {};
    }
    // Taking the byte count, after the text call, keeps embedded zero bytes.
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

}  // namespace server
