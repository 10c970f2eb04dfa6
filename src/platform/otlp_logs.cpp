/*
 * Builds the JSON body of an OTLP/HTTP logs request from plain values. LogRecord turns one event
 * into a record, using Attributes for its parameters; ExportRequest wraps a batch of such records,
 * with the resource each was logged under, into one body. The functions keep no state between
 * calls.
 */
#include "platform/otlp_logs.h"

namespace platform::otlp {

namespace {
// SeverityNumber INFO: an analytics event is an ordinary happening, not a problem.
constexpr int kSeverityInfo = 9;
}  // namespace

Json Attributes(const std::vector<AnalyticsParameter>& attributes) {
    Json list = Json::array();
    for (const AnalyticsParameter& a : attributes) {
        Json value = Json::object();
        // OTLP's JSON form writes 64-bit integers as strings, so 42 becomes {"intValue": "42"};
        // the timestamps in LogRecord follow the same rule.
        if (const auto* text = std::get_if<std::string>(&a.value))
            value["stringValue"] = *text;
        else
            value["intValue"] = std::to_string(std::get<std::int64_t>(a.value));
        list.push_back(Json{{"key", a.name}, {"value", std::move(value)}});
    }
    return list;
}

Json LogRecord(std::string_view eventName, const std::vector<AnalyticsParameter>& parameters,
               std::int64_t unixNanos) {
    const std::string stamp = std::to_string(unixNanos);
    Json record = Json::object();
    record["timeUnixNano"] = stamp;
    record["observedTimeUnixNano"] = stamp;
    record["severityNumber"] = kSeverityInfo;
    record["severityText"] = "INFO";
    record["body"] = Json{{"stringValue", std::string(eventName)}};
    record["attributes"] = Attributes(parameters);
    return record;
}

Json ExportRequest(const std::vector<PendingRecord>& records, std::string_view scopeName,
                   std::string_view scopeVersion) {
    Json resourceLogs = Json::array();
    const Json* lastResource = nullptr;
    for (const PendingRecord& r : records) {
        // Neighbouring records with equal resources share an entry. Only the previous resource is
        // compared, so the sequence A, A, B, A gives three entries and keeps the records in order.
        if (lastResource == nullptr || *lastResource != r.resourceAttributes) {
            Json scope = Json::object();
            scope["scope"] =
                Json{{"name", std::string(scopeName)}, {"version", std::string(scopeVersion)}};
            scope["logRecords"] = Json::array();
            Json entry = Json::object();
            entry["resource"] = Json{{"attributes", r.resourceAttributes}};
            entry["scopeLogs"] = Json::array({std::move(scope)});
            resourceLogs.push_back(std::move(entry));
            lastResource = &r.resourceAttributes;
        }
        // The first record always opens an entry, as lastResource starts null, so back() has an
        // element to return.
        resourceLogs.back()["scopeLogs"][0]["logRecords"].push_back(r.record);
    }
    return Json{{"resourceLogs", std::move(resourceLogs)}};
}

}  // namespace platform::otlp
