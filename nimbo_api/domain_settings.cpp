/*
 * Converts the domain settings reply and its nested records between JSON and structs.
 * DomainSettings::fromJson drives the reading: it takes two addresses from the nested "s112"
 * object, then fills the base part field by field, with the widgets, features, hold music,
 * counters and pool read as records of their own. Writing, equality and hashing work on the base
 * part alone, so the two addresses travel one way, from the reply into memory. Each toString is
 * built on toJson and shows just what is written.
 */
#include "nimbo_api/domain_settings.h"

#include "nimbo_api/field_reader.h"

namespace nimbo {

namespace {

// The part of the nested "s112" object that the app keeps.
struct S112Addresses {
    // Both stay as plain text; they are copied into DomainSettings and this helper is then
    // dropped.
    std::string rabbitUrl;
    std::string pellixUrl;

    // There is no toJson counterpart, because "s112" is read and never written back.
    static S112Addresses fromJson(const Json& json) {
        const FieldReader r(json, "s112");
        return S112Addresses{.rabbitUrl = r.text("rabbitUrl"), .pellixUrl = r.text("pellixUrl")};
    }
};

}  // namespace

Widget Widget::fromJson(const Json& json) {
    const FieldReader r(json, "Widget");
    // The settings value is taken whole, without looking inside, so a widget of a new kind needs
    // no change here.
    return Widget{
        .name = r.text("name"),
        .settings = r.requiredValue("settings"),
    };
}

Json Widget::toJson() const { return Json::object({{"name", name}, {"settings", settings}}); }

std::string Widget::toString() const { return textForm(toJson()); }

// Written by hand because settings is compared with sameJson instead of Json's own ==. A field
// added to Widget must be added here too, or widgets that differ in it would count as equal.
bool operator==(const Widget& a, const Widget& b) { return a.name == b.name && sameJson(a.settings, b.settings); }

// The hash of settings has to agree with sameJson: two values that it takes as equal must hash
// alike.
std::size_t Widget::hashCode() const { return recordHash<Widget>(name, settings); }

MediaFile MediaFile::fromJson(const Json& json) {
    const FieldReader r(json, "MediaFile");
    // An unrecognised mediaType, or one that is not a string, becomes the unknown value and does
    // not fail the record.
    return MediaFile{
        .mediaType = mediaTypeFromJson(r.value("mediaType")),
        .useCallToRecord = r.flag("useCallToRecord"),
        .name = r.text("name"),
        .hash = r.text("hash"),
    };
}

Json MediaFile::toJson() const {
    // The type is written in the spelling of its table, which may differ in letter case from what
    // was received.
    return Json::object({
        {"mediaType", mediaTypeToJson(mediaType)},
        {"useCallToRecord", useCallToRecord},
        {"name", name},
        {"hash", hash},
    });
}

std::string MediaFile::toString() const { return textForm(toJson()); }

// The member hash is a text field of the record and is mixed in like the name; it does not stand
// in for the result of this function.
std::size_t MediaFile::hashCode() const { return recordHash<MediaFile>(mediaType, useCallToRecord, name, hash); }

DomainSettings_Counters DomainSettings_Counters::fromJson(const Json& json) {
    const FieldReader r(json, "DomainSettings$Counters");
    // The initializers follow the declaration order, as C++ requires. All counters are whole
    // numbers, so one reader serves them all.
    return DomainSettings_Counters{
        .users = r.integer("users"),
        .groups = r.integer("groups"),
        .ivrs = r.integer("ivrs"),
        .campaignsActive = r.integer("campaignsActive"),
        .campaignsPlanned = r.integer("campaignsPlanned"),
        .channels = r.integer("channels"),
        .inChannels = r.integer("inChannels"),
        .privateRouteChannels = r.integer("privateRouteChannels"),
        .selRecordings = r.integer("selRecordings"),
    };
}

Json DomainSettings_Counters::toJson() const {
    // The keys repeat those of fromJson; a key renamed on one side alone would lose its counter
    // when the record is written and read again.
    return Json::object({
        {"users", users},
        {"groups", groups},
        {"ivrs", ivrs},
        {"campaignsActive", campaignsActive},
        {"campaignsPlanned", campaignsPlanned},
        {"channels", channels},
        {"inChannels", inChannels},
        {"privateRouteChannels", privateRouteChannels},
        {"selRecordings", selRecordings},
    });
}

std::string DomainSettings_Counters::toString() const { return textForm(toJson()); }

std::size_t DomainSettings_Counters::hashCode() const {
    // The order matters for no equality, but every field listed must be one that the defaulted
    // comparison looks at.
    return recordHash<DomainSettings_Counters>(users, groups, ivrs, campaignsActive, campaignsPlanned, channels,
                                               inChannels, privateRouteChannels, selRecordings);
}

DomainsPool DomainsPool::fromJson(const Json& json) {
    const FieldReader r(json, "DomainsPool");
    return DomainsPool{
        .id = r.integer("id"),
        .name = r.text("name"),
    };
}

Json DomainsPool::toJson() const {
    // The empty array keeps the "domains" key present in the output, although no field stands
    // behind it.
    return Json::object({{"id", id}, {"name", name}, {"domains", Json::array()}});
}

std::string DomainsPool::toString() const { return textForm(toJson()); }

// Two pools with the same id and name are equal and hash alike, whatever "domains" held in the
// reply.
std::size_t DomainsPool::hashCode() const { return recordHash<DomainsPool>(id, name); }

DomainFeature DomainFeature::fromJson(const Json& json) {
    const FieldReader r(json, "DomainFeature");
    // The id is optional: a feature without one keeps an empty value, distinct from an id of 0.
    return DomainFeature{
        .id = r.number("id"),
        .name = r.text("name"),
        .displayName = r.text("displayName"),
        .description = r.text("description"),
        .enabled = r.flag("enabled"),
    };
}

Json DomainFeature::toJson() const {
    return Json::object({
        {"id", nullable(id)},
        {"name", name},
        {"displayName", displayName},
        {"description", description},
        {"enabled", enabled},
    });
}

std::string DomainFeature::toString() const { return textForm(toJson()); }

std::size_t DomainFeature::hashCode() const {
    // The optional id is hashed as it is, since the equality also tells an empty id from 0.
    return recordHash<DomainFeature>(id, name, displayName, description, enabled);
}

DomainSettings DomainSettings::fromJson(const Json& json) {
    const FieldReader r(json, "DomainSettings");
    // Starts from the defaults, so both addresses stay empty strings when the reply has no "s112".
    DomainSettings settings;
    // "s112" is read first: a value of the wrong kind there fails before anything else.
    if (const auto s112 = r.record<S112Addresses>("s112")) {
        settings.rabbitUrl = s112->rabbitUrl;
        settings.pellixUrl = s112->pellixUrl;
    }
    // Assigns only the base part. Assigning a whole DomainSettings here would wipe the two
    // addresses set just above. The base type is also what makes the named initializers possible,
    // as C++ does not let them name members of a base class. They must stay in the order of
    // DomainSettingsFields. Note that "s112Type" and "s112Url" are keys of the outer object, not
    // of the nested "s112".
    static_cast<DomainSettingsFields&>(settings) = DomainSettingsFields{
        .id = r.integer("id"),
        .companyName = r.text("companyName"),
        .domainName = r.text("domainName"),
        .accountId = r.text("accountId"),
        .marketSegment = r.text("marketSegment"),
        .ownerName = r.text("ownerName"),
        .tariffName = r.text("tariffName"),
        .cityName = r.text("cityName"),
        .widgets = r.records<Widget>("widgets"),
        .domainBlockInfo = r.text("domainBlockInfo"),
        .callRestrictions = r.number("callRestrictions"),
        .pickupNumber = r.text("pickupNumber"),
        .extLineId = r.integer("extLineId"),
        .timeZone = r.text("timeZone"),
        .maxErrorCount = r.integer("maxErrorCount"),
        .timeout = r.integer("timeout"),
        .email = r.text("email"),
        .statusAdmBlock = r.integer("statusAdmBlock"),
        .statusLockBalance = r.integer("statusLockBalance"),
        .callhistoryLifetime = r.number("callhistoryLifetime"),
        .emailNotificationBorder = r.number("emailNotificationBorder"),
        .dvoTransfer = r.text("dvoTransfer"),
        .dvoFaxTransfer = r.text("dvoFaxTransfer"),
        .dvoConfConnect = r.text("dvoConfConnect"),
        .dvoConfDisconnect = r.text("dvoConfDisconnect"),
        .dvoHold = r.text("dvoHold"),
        .tdosDefence = domainSettingsTdosDefenceFromJson(r.value("tdosDefence")),
        .isHideFinance = r.integer("isHideFinance"),
        .additionalSpec1 = r.text("additionalSpec1"),
        .additionalSpec2 = r.text("additionalSpec2"),
        .onHoldMusic = r.record<MediaFile>("onHoldMusic"),
        .counters = r.record<DomainSettings_Counters>("counters"),
        .domainsPool = r.record<DomainsPool>("domainsPool"),
        .features = r.records<DomainFeature>("features"),
        .s112Type = r.integer("s112Type"),
        .s112Url = r.text("s112Url"),
    };
    return settings;
}

Json DomainSettings::toJson() const {
    // Optional numbers go through nullable and optional records through nullableRecord, so a
    // missing counters object is not turned into one full of zeros. A field added to
    // DomainSettingsFields needs a line here and one in fromJson, as nothing ties the three lists
    // together.
    return Json::object({
        {"id", id},
        {"companyName", companyName},
        {"domainName", domainName},
        {"accountId", accountId},
        {"marketSegment", marketSegment},
        {"ownerName", ownerName},
        {"tariffName", tariffName},
        {"cityName", cityName},
        {"widgets", recordArray(widgets)},
        {"domainBlockInfo", domainBlockInfo},
        {"callRestrictions", nullable(callRestrictions)},
        {"pickupNumber", pickupNumber},
        {"extLineId", extLineId},
        {"timeZone", timeZone},
        {"maxErrorCount", maxErrorCount},
        {"timeout", timeout},
        {"email", email},
        {"statusAdmBlock", statusAdmBlock},
        {"statusLockBalance", statusLockBalance},
        {"callhistoryLifetime", nullable(callhistoryLifetime)},
        {"isEmailNotificationEnabled", false},
        {"emailNotificationBorder", nullable(emailNotificationBorder)},
        {"dvoTransfer", dvoTransfer},
        {"dvoFaxTransfer", dvoFaxTransfer},
        {"dvoConfConnect", dvoConfConnect},
        {"dvoConfDisconnect", dvoConfDisconnect},
        {"dvoHold", dvoHold},
        {"tdosDefence", domainSettingsTdosDefenceToJson(tdosDefence)},
        {"isHideFinance", isHideFinance},
        {"additionalSpec1", additionalSpec1},
        {"additionalSpec2", additionalSpec2},
        {"onHoldMusic", nullableRecord(onHoldMusic)},
        {"extLines", Json::array()},
        {"counters", nullableRecord(counters)},
        {"domainsPool", nullableRecord(domainsPool)},
        {"features", recordArray(features)},
        {"timeZones", Json::array()},
        {"s112Type", s112Type},
        {"s112Url", s112Url},
    });
}

// Since the text comes from toJson, the broker and authentication addresses do not appear in it.
std::string DomainSettings::toString() const { return textForm(toJson()); }

// Of the fields the equality compares: the two addresses of "s112" are left out.
std::size_t DomainSettings::hashCode() const {
    // The defaulted comparison picks up a new base field by itself, but this list does not.
    // Leaving one out only causes more collisions; adding rabbitUrl or pellixUrl would break
    // lookups, because equal settings could then hash differently.
    return recordHash<DomainSettings>(
        id, companyName, domainName, accountId, marketSegment, ownerName, tariffName, cityName, widgets,
        domainBlockInfo, callRestrictions, pickupNumber, extLineId, timeZone, maxErrorCount, timeout, email,
        statusAdmBlock, statusLockBalance, callhistoryLifetime, emailNotificationBorder, dvoTransfer, dvoFaxTransfer,
        dvoConfConnect, dvoConfDisconnect, dvoHold, tdosDefence, isHideFinance, additionalSpec1, additionalSpec2,
        onHoldMusic, counters, domainsPool, features, s112Type, s112Url);
}

}  // namespace nimbo
