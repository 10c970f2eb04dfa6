/*
 * Answers requests for an app's values from the last good parse of a JSON file, held in apps_
 * beside a stamp of the file's time, size and inode. Start loads the file once and fails if it is
 * unusable. After that no thread watches it: each request for a named app calls Refresh, which
 * compares stamps and calls Read only when they differ. mutex_ guards both apps_ and stamp_.
 */
#include "server/remote_config/config_module.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "server/core/digest.h"

namespace server::remote_config {

namespace {

using json = nlohmann::json;

}  // namespace

void ConfigModule::AddFlags(Flags& flags) {
    flags.Text("config-values",
               "JSON file of each app's remote configuration values, {\"app\": {\"key\": value}}; "
               "read again when it changes",
               &config_.valuesFile);
}

bool ConfigModule::Start(ModuleContext& context, std::string& error) {
    context_ = &context;
    // Without a file name nothing is loaded, yet the route is still registered and answers with
    // empty values.
    if (!config_.valuesFile.empty()) {
        std::lock_guard lock(mutex_);
        struct stat st {};
        if (::stat(config_.valuesFile.c_str(), &st) != 0) {
            error = "cannot read the configuration values " + config_.valuesFile;
            return false;
        }
        if (!Read(error))
            return false;
    }
    context.Get("/values", [this](const Request& q, Response& r) { Values(q, r); });
    return true;
}

// The caller holds mutex_. apps_ is replaced only after the whole file has passed, so a failure
// leaves the earlier values in use.
bool ConfigModule::Read(std::string& error) {
    struct stat st {};
    Stamp stamp;
    // Taken before the file is opened, so a write that lands during the read shows up as a new
    // stamp at the next Refresh. If stat fails, the default stamp stands for a file that is
    // absent.
    if (::stat(config_.valuesFile.c_str(), &st) == 0)
        stamp = {static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                 static_cast<std::int64_t>(st.st_size), static_cast<std::uint64_t>(st.st_ino)};
    // Whatever the outcome, this version of the file has been looked at.
    stamp_ = stamp;
    std::ifstream in(config_.valuesFile);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, bad JSON yields a discarded value, which is_object() turns down as
    // well.
    const json parsed = json::parse(text.str(), nullptr, false);
    if (!in || !parsed.is_object()) {
        error = config_.valuesFile + " is not a JSON object";
        return false;
    }
    for (const auto& [app, values] : parsed.items()) {
        if (!values.is_object()) {
            error = config_.valuesFile + ": the values of " + app + " are not an object";
            return false;
        }
    }
    apps_ = parsed;
    return true;
}

void ConfigModule::Refresh() {
    if (config_.valuesFile.empty())
        return;
    struct stat st {};
    Stamp now;
    if (::stat(config_.valuesFile.c_str(), &st) == 0)
        now = {static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
               static_cast<std::int64_t>(st.st_size), static_cast<std::uint64_t>(st.st_ino)};
    // Read stamps a broken file too, so it is reported once and not at every request.
    if (now == stamp_)
        return;
    std::string error;
    if (!Read(error))
        context_->Log(error + "; the last good values stay");
    else
        context_->Log("read " + config_.valuesFile + " again");
}

void ConfigModule::Values(const Request& req, Response& res) {
    const std::string app = req.Param("app").value_or("");
    if (app.empty()) {
        Fail(res, 400, "app is missing");
        return;
    }
    json values = json::object();
    {
        // The values are copied under the lock, so hashing and replying do not hold up other
        // requests.
        std::lock_guard lock(mutex_);
        Refresh();
        if (auto it = apps_.find(app); it != apps_.end())
            values = *it;
    }
    // The same values give the same tag: dump() orders an object's keys.
    const std::string etag = "\"" + Sha256Hex(values.dump()).substr(0, 32) + "\"";
    res.headers.emplace_back("ETag", etag);
    res.headers.emplace_back("Cache-Control", "no-cache");
    // The whole header text is compared, so a request that lists several tags gets the full
    // answer.
    if (req.Header("If-None-Match").value_or("") == etag) {
        res.status = 304;
        res.body.clear();
        return;
    }
    ReplyJson(res, 200, nlohmann::ordered_json{{"app", app}, {"values", values}});
}

}  // namespace server::remote_config
