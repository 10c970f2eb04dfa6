/*
 * Takes OTLP log exports as JSON, turns each record with a text body into one flat JSON line, and
 * lists the stored lines again with filters. Lines go to the end of a file if one is configured,
 * otherwise into memory, and `mutex_` guards both. Export replaces a text device id with a keyed
 * hash before it builds a line, and ListEvents hashes the id it is asked for in the same way, so
 * the two must keep using the same label. Malformed parts are mostly read as null or empty values,
 * so one bad attribute does not cost the whole batch.
 */
#include "server/analytics/collector_module.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "server/core/secret.h"

namespace server::analytics {

namespace {

using json = nlohmann::json;
using ordered = nlohmann::ordered_json;

// Serves as the default and as the upper bound: a request for 5,000 events still gets at most
// 1,000.
constexpr std::size_t kDefaultListLimit = 1000;

// An OTLP AnyValue as plain JSON: strings, integers (sent as decimal strings or numbers),
// doubles and booleans as themselves; arrays and key-value lists as JSON arrays and objects.
ordered Plain(const json& any, int depth = 0) {
    // The depth limit bounds the recursion on nested lists and objects. The outermost value is
    // depth 0, so nesting is followed through depth 8 and anything deeper becomes null.
    if (!any.is_object() || depth > 8)
        return nullptr;
    if (auto it = any.find("stringValue"); it != any.end() && it->is_string())
        return *it;
    if (auto it = any.find("intValue"); it != any.end()) {
        if (it->is_number_integer())
            return *it;
        // OTLP's JSON form sends 64-bit integers as strings. The whole string has to be used up:
        // "12" gives 12, but "12x" stops after two characters and gives null. Text without a
        // number, or a number out of range, throws and also ends as null.
        if (it->is_string()) {
            try {
                std::size_t used = 0;
                const long long n = std::stoll(it->get<std::string>(), &used);
                if (used == it->get_ref<const std::string&>().size())
                    return n;
            } catch (const std::exception&) {
            }
        }
        return nullptr;
    }
    if (auto it = any.find("doubleValue"); it != any.end() && it->is_number())
        return *it;
    if (auto it = any.find("boolValue"); it != any.end() && it->is_boolean())
        return *it;
    if (auto it = any.find("arrayValue"); it != any.end() && it->is_object()) {
        // A missing `values` gives an empty list, not null. Elements that cannot be read are kept
        // as null, so the others hold their positions.
        ordered list = ordered::array();
        if (auto values = it->find("values"); values != it->end() && values->is_array())
            for (const json& v : *values)
                list.push_back(Plain(v, depth + 1));
        return list;
    }
    if (auto it = any.find("kvlistValue"); it != any.end() && it->is_object()) {
        ordered object = ordered::object();
        if (auto values = it->find("values"); values != it->end() && values->is_array())
            for (const json& kv : *values)
                if (kv.is_object() && kv.contains("key") && kv["key"].is_string())
                    object[kv["key"].get<std::string>()] =
                        Plain(kv.value("value", json::object()), depth + 1);
        return object;
    }
    return nullptr;
}

// [{"key":k,"value":AnyValue}, ...] as {k: value}.
ordered AttributeObject(const json& parent) {
    // Does not fail on odd input: a missing or wrongly typed list gives an empty object, and
    // entries without a text key are left out. When a key occurs twice, the later value wins.
    ordered out = ordered::object();
    auto list = parent.is_object() ? parent.find("attributes") : parent.end();
    if (!parent.is_object() || list == parent.end() || !list->is_array())
        return out;
    for (const json& kv : *list)
        if (kv.is_object() && kv.contains("key") && kv["key"].is_string())
            out[kv["key"].get<std::string>()] = Plain(kv.value("value", json::object()));
    return out;
}

const json& Member(const json& parent, const char* key) {
    // Static, so the reference stays valid after the return. Because it is null and not an object,
    // calls can be nested, and a gap at any level comes out as null. A found member is a reference
    // into `parent`, which must outlive it.
    static const json empty;
    if (!parent.is_object())
        return empty;
    auto it = parent.find(key);
    return it == parent.end() ? empty : *it;
}

std::string Text(const ordered& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void CollectorModule::AddFlags(Flags& flags) {
    flags.Text("analytics-events",
               "file the analytics collector appends its events to, one JSON line each "
               "(default: kept in memory)",
               &config_.eventsFile);
}

bool CollectorModule::Start(ModuleContext& context, std::string& error) {
    context_ = &context;
    file_ = config_.eventsFile;
    if (!file_.empty()) {
        // Opening for append creates the file if needed and keeps what it holds, so a path that
        // cannot be written fails at start and not at the first export.
        std::ofstream probe(file_, std::ios::app);
        if (!probe) {
            error = "cannot write the analytics events file " + file_;
            return false;
        }
    }
    context.Post("/v1/logs", [this](const Request& q, Response& r) { Export(q, r); });
    context.Get("/v1/events", [this](const Request& q, Response& r) { ListEvents(q, r); });
    return true;
}

void CollectorModule::Export(const Request& req, Response& res) {
    const std::string type = req.Header("Content-Type").value_or("");
    // Only the beginning is compared, so a type with parameters, such as "application/json;
    // charset=utf-8", is accepted.
    if (type.rfind("application/json", 0) != 0) {
        // The protobuf encoding of OTLP is the one thing this collector does not take.
        Fail(res, 415, "only the JSON encoding of OTLP is taken");
        return;
    }
    const json body = json::parse(req.body, nullptr, false);
    if (!body.is_object() || !Member(body, "resourceLogs").is_array()) {
        Fail(res, 400, "not an ExportLogsServiceRequest");
        return;
    }
    std::vector<std::string> lines;
    std::int64_t rejected = 0;
    const std::int64_t received = context_->NowMillis();
    for (const json& resourceLogs : Member(body, "resourceLogs")) {
        ordered resource = AttributeObject(Member(resourceLogs, "resource"));
        const std::string device = Text(resource, "device.id");
        // Done before any line is built, because the hash goes into both the `device` field and
        // the copy of the resource stored with each event.
        if (!device.empty())
            resource["device.id"] = context_->Secret().KeyedHash("analytics-device", device);
        const json& scopes = Member(resourceLogs, "scopeLogs");
        if (!scopes.is_array())
            continue;
        for (const json& scope : scopes) {
            const json& records = Member(scope, "logRecords");
            if (!records.is_array())
                continue;
            for (const json& record : records) {
                const json& name = Member(Member(record, "body"), "stringValue");
                // The body text is the event's name, so a record without one is counted and
                // skipped while the rest of the batch goes on. Scopes or record lists that are not
                // arrays are passed over without being counted.
                if (!name.is_string() || name.get_ref<const std::string&>().empty()) {
                    ++rejected;
                    continue;
                }
                ordered line = ordered::object();
                line["name"] = name;
                line["device"] = resource.contains("device.id") ? resource["device.id"] : "";
                line["version"] = Text(resource, "service.version");
                // The time stays a string, as OTLP sends it: nanoseconds since 1970 are too large
                // for a double to hold exactly. Any other type is stored as "".
                line["time"] = Member(record, "timeUnixNano").is_string()
                                   ? Member(record, "timeUnixNano")
                                   : json("");
                line["received"] = received;
                line["attributes"] = AttributeObject(record);
                line["resource"] = resource;
                // Dumping without indentation escapes line breaks inside strings, so an event
                // always fills exactly one line, which reading the file back depends on. The
                // replace handler substitutes invalid UTF-8, where the default would throw.
                lines.push_back(line.dump(-1, ' ', false, ordered::error_handler_t::replace));
            }
        }
    }
    {
        // Taken once for the whole batch, after the lines are ready, so batches do not mix and
        // ListEvents does not see half of one.
        std::lock_guard lock(mutex_);
        if (!file_.empty()) {
            std::ofstream out(file_, std::ios::app);
            for (const std::string& line : lines)
                out << line << '\n';
            // Writes are buffered, so a full disk may show only at the flush. Testing the stream
            // before it could report success for events that were not stored.
            out.flush();
            if (!out) {
                Fail(res, 500, "the events could not be stored");
                return;
            }
        } else {
            memory_.insert(memory_.end(), lines.begin(), lines.end());
        }
    }
    // An empty object means that everything was accepted. The rejected count is sent as a string,
    // as OTLP's JSON form does for 64-bit integers.
    ordered partial = ordered::object();
    if (rejected > 0) {
        partial["rejectedLogRecords"] = std::to_string(rejected);
        partial["errorMessage"] = "a log record without a text body is not an event";
    }
    ReplyJson(res, 200, ordered{{"partialSuccess", partial}});
}

void CollectorModule::ListEvents(const Request& req, Response& res) {
    const std::string name = req.Param("name").value_or("");
    const std::string device = req.Param("device").value_or("");
    // Callers pass the plain device id, but the store holds its hash, so the filter has to compare
    // hashes. An empty id stays empty and switches the filter off.
    const std::string hashed =
        device.empty() ? std::string() : context_->Secret().KeyedHash("analytics-device", device);
    std::size_t limit = kDefaultListLimit;
    if (auto text = req.Param("limit")) {
        try {
            limit = std::min<std::size_t>(std::stoul(*text), kDefaultListLimit);
        } catch (const std::exception&) {
            Fail(res, 400, "limit is not a whole number");
            return;
        }
    }
    std::vector<std::string> stored;
    {
        // The lines are only copied under the lock. Parsing and filtering come afterwards, so a
        // long listing holds up exports no longer than needed.
        std::lock_guard lock(mutex_);
        if (file_.empty()) {
            stored = memory_;
        } else {
            std::ifstream in(file_);
            for (std::string line; std::getline(in, line);)
                stored.push_back(line);
        }
    }
    ordered events = ordered::array();
    for (const std::string& line : stored) {
        // A line that does not parse, such as one cut short, yields a discarded value and is
        // skipped, so it does not spoil the listing.
        ordered event = ordered::parse(line, nullptr, false);
        if (!event.is_object())
            continue;
        if (!name.empty() && Text(event, "name") != name)
            continue;
        if (!hashed.empty() && Text(event, "device") != hashed)
            continue;
        events.push_back(std::move(event));
    }
    // The newest `limit`, still oldest first.
    if (events.size() > limit)
        events.erase(events.begin(), events.end() - static_cast<std::ptrdiff_t>(limit));
    ReplyJson(res, 200, ordered{{"events", events}});
}

}  // namespace server::analytics
