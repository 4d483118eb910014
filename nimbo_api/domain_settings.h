#pragma once

// The domain settings reply and its nested records. MediaFile also serves the
// user settings.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nimbo_api/enums.h"
#include "nimbo_api/json.h"
#include "nimbo_api/record_hash.h"

namespace nimbo {

struct Widget {
    std::string name{};
    Json settings{};  // any JSON value but null, kept as received

    static Widget fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;
    friend bool operator==(const Widget& a, const Widget& b);
    std::size_t hashCode() const;
};

struct MediaFile {
    MediaType mediaType = MediaType::swaggerGeneratedUnknown;
    bool useCallToRecord = false;
    std::string name{};
    std::string hash{};

    static MediaFile fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;
    friend bool operator==(const MediaFile&, const MediaFile&) = default;
    std::size_t hashCode() const;
};

struct DomainSettings_Counters {
    std::int64_t users = 0;
    std::int64_t groups = 0;
    std::int64_t ivrs = 0;
    std::int64_t campaignsActive = 0;
    std::int64_t campaignsPlanned = 0;
    std::int64_t channels = 0;
    std::int64_t inChannels = 0;
    std::int64_t privateRouteChannels = 0;
    std::int64_t selRecordings = 0;

    static DomainSettings_Counters fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;
    friend bool operator==(const DomainSettings_Counters&, const DomainSettings_Counters&) = default;
    std::size_t hashCode() const;
};

// "domains" is never read (the API describes nothing of its elements) and is
// always written as an empty array.
struct DomainsPool {
    std::int64_t id = 0;
    std::string name{};

    static DomainsPool fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;
    friend bool operator==(const DomainsPool&, const DomainsPool&) = default;
    std::size_t hashCode() const;
};

struct DomainFeature {
    std::optional<double> id{};
    std::string name{};
    std::string displayName{};
    std::string description{};
    bool enabled = false;

    static DomainFeature fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;
    friend bool operator==(const DomainFeature&, const DomainFeature&) = default;
    std::size_t hashCode() const;
};

// The fields that make up the identity of the domain settings.
// "isEmailNotificationEnabled", "extLines" and "timeZones" are never read: the
// writer emits false and two empty arrays for them.
struct DomainSettingsFields {
    std::int64_t id = 0;
    std::string companyName{};
    std::string domainName{};
    std::string accountId{};
    std::string marketSegment{};
    std::string ownerName{};
    std::string tariffName{};
    std::string cityName{};
    std::vector<Widget> widgets{};
    std::string domainBlockInfo{};
    std::optional<double> callRestrictions{};
    std::string pickupNumber{};
    std::int64_t extLineId = 0;
    std::string timeZone{};
    std::int64_t maxErrorCount = 0;
    std::int64_t timeout = 0;
    std::string email{};
    std::int64_t statusAdmBlock = 0;
    std::int64_t statusLockBalance = 0;
    std::optional<double> callhistoryLifetime{};
    std::optional<double> emailNotificationBorder{};
    std::string dvoTransfer{};
    std::string dvoFaxTransfer{};
    std::string dvoConfConnect{};
    std::string dvoConfDisconnect{};
    std::string dvoHold{};
    DomainSettingsTdosDefence tdosDefence = DomainSettingsTdosDefence::swaggerGeneratedUnknown;
    std::int64_t isHideFinance = 0;
    std::string additionalSpec1{};
    std::string additionalSpec2{};
    std::optional<MediaFile> onHoldMusic{};
    std::optional<DomainSettings_Counters> counters{};
    std::optional<DomainsPool> domainsPool{};
    std::vector<DomainFeature> features{};
    // Kind of the operator-card integration: 1 makes the call rules send the
    // card command when an operator's distribution call connects.
    std::int64_t s112Type = 0;
    std::string s112Url{};  // address of the operator-card page; "" for none

    friend bool operator==(const DomainSettingsFields&, const DomainSettingsFields&) = default;
};

// Reply of GET /domain/settings. The two addresses come from the nested "s112"
// object; they are neither written nor compared, so two settings that differ
// only in them are equal.
struct DomainSettings : DomainSettingsFields {
    std::string rabbitUrl{};  // the domain's AMQP broker
    std::string pellixUrl{};  // base address of the service-bus authentication

    static DomainSettings fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;
    friend bool operator==(const DomainSettings& a, const DomainSettings& b) {
        return static_cast<const DomainSettingsFields&>(a) == static_cast<const DomainSettingsFields&>(b);
    }
    std::size_t hashCode() const;
};

}  // namespace nimbo

template <>
struct std::hash<nimbo::Widget> : nimbo::RecordHasher<nimbo::Widget> {};
template <>
struct std::hash<nimbo::MediaFile> : nimbo::RecordHasher<nimbo::MediaFile> {};
template <>
struct std::hash<nimbo::DomainSettings_Counters> : nimbo::RecordHasher<nimbo::DomainSettings_Counters> {};
template <>
struct std::hash<nimbo::DomainsPool> : nimbo::RecordHasher<nimbo::DomainsPool> {};
template <>
struct std::hash<nimbo::DomainFeature> : nimbo::RecordHasher<nimbo::DomainFeature> {};
template <>
struct std::hash<nimbo::DomainSettings> : nimbo::RecordHasher<nimbo::DomainSettings> {};
