#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace server {

// One use of a cached prepared statement: bind, step, read; reset and unbound again when it
// goes out of scope so the next user starts clean. Values are always bound, never spliced
// into the SQL text.
class Statement {
  public:
    explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Valid() const { return stmt_ != nullptr; }

    Statement& Bind(int index, int64_t value);
    Statement& Bind(int index, std::string_view value);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    // Runs to the end; true when it finished without error.
    bool Run();

    int64_t Int64At(int column) const;
    std::string TextAt(int column) const;

  private:
    sqlite3_stmt* stmt_;
    bool bindFailed_ = false;
};

}  // namespace server
