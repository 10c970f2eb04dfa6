/*
 * Ties a module to what the host lends it: its routes go to the shared router under its prefix,
 * and its log lines carry its name. The context holds references to the router, database and
 * secret, so those must outlive it.
 */
#include "server/core/module.h"

#include "server/core/router.h"

namespace server {

ModuleContext::ModuleContext(std::string name, std::string prefix, Router& router,
                             Database& database, const ServerSecret& secret,
                             std::function<int64_t()> clock,
                             std::function<void(const std::string&)> log)
    : name_(std::move(name)),
      prefix_(std::move(prefix)),
      router_(router),
      database_(database),
      secret_(secret),
      clock_(std::move(clock)),
      log_(std::move(log)) {}

Migration Migration::Sql(std::string what, std::string sql) {
    // The lambda owns the SQL text, since the step can run after this call has returned.
    return {std::move(what), [sql = std::move(sql)](ModuleContext& context, std::string& error) {
                if (context.Db().Exec(sql.c_str())) {
                    return true;
                }
                error = context.Db().LastError();
                return false;
            }};
}

void ModuleContext::Log(std::string_view line) const {
    log_(name_ + ": " + std::string(line));
}

void ModuleContext::Route(const char* method, std::string_view path, Handler handler) {
    const std::string full = prefix_ + std::string(path);
    // A refused route is only noted here; registration carries on.
    if (!router_.Add(method, full, std::move(handler))) {
        clashes_.push_back(std::string(method) + " " + full);
    }
}

}  // namespace server
