/*
 * Turns the "stream" object of a schedule reply into a StreamObject and normalises the values the
 * broadcast requests later send as query text.
 */
#include "partner/StreamObject.h"

#include "partner/StrovikJson.h"

#include <QJsonObject>

std::optional<StreamObject> StreamObject::parseStreamData(const QJsonValue& value) {
    // Any non-object value, null included, gives no stream, and the caller then reports none.
    if (!value.isObject()) return std::nullopt;
    const QJsonObject data = value.toObject();
    StreamObject stream;
    stream.url = strovik_json::text(data, "url");
    stream.channel = strovik_json::nonEmptyTexts(strovik_json::array(data, "channel"));
    stream.subscription = strovik_json::nonEmptyTexts(strovik_json::array(data, "subscription"));
    // The service's old name, or none at all, means the platform "zembra".
    QString service = strovik_json::textOr(data, "service");
    // An empty service or one of at most two characters also counts as missing. For example "tv"
    // becomes "zembra", while "Zembra" becomes "zembra" through the lowering below.
    if (service == QLatin1String("Strovik-TV") || service.size() <= 2) service = QStringLiteral("zembra");
    stream.service = service.toLower();
    // Missing (or null) means prepare; a value that is no boolean means don't.
    const bool prepareMissing = data.value("prepareDownload").isNull() || data.value("prepareDownload").isUndefined();
    // Only a missing key, a null or a boolean true gives "true". A false or a value such as the
    // string "yes" gives "false".
    const bool prepare = prepareMissing || strovik_json::boolean(data, "prepareDownload").value_or(false);
    // Stored as text because the stop request sends it as a query value as it is.
    stream.prepareDownload = prepare ? QStringLiteral("true") : QStringLiteral("false");
    stream.download = strovik_json::boolean(data, "download").value_or(false) ? QStringLiteral("true")
                                                                               : QStringLiteral("false");
    stream.downloadApiEndpoint = strovik_json::text(data, "downloadApiEndpoint");
    stream.bucket = strovik_json::text(data, "bucket");
    return stream;
}
