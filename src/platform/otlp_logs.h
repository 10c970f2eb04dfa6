#pragma once
// Analytics events in the OpenTelemetry logs shape, as OTLP/HTTP carries it with the JSON
// encoding: one log record per event, the event's name as the record's body and its
// parameters as the record's attributes; who sent it (device, version, user properties) as
// the attributes of the resource. Any OTLP collector takes these requests.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/analytics_service.h"

namespace platform::otlp {

using Json = nlohmann::ordered_json;

// An attribute list: [{"key": k, "value": {"stringValue": v}}, ...]; 64-bit integers are
// written as decimal strings under "intValue", as the JSON mapping of OTLP wants.
Json Attributes(const std::vector<AnalyticsParameter>& attributes);

// One event, stamped with `unixNanos`.
Json LogRecord(std::string_view eventName, const std::vector<AnalyticsParameter>& parameters,
               std::int64_t unixNanos);

// A record waiting to be sent, with the resource attributes it was logged under.
struct PendingRecord {
    Json resourceAttributes;
    Json record;
};

// One ExportLogsServiceRequest: records next to each other that share their resource share
// one resourceLogs entry, so order is kept.
Json ExportRequest(const std::vector<PendingRecord>& records, std::string_view scopeName,
                   std::string_view scopeVersion);

}  // namespace platform::otlp
