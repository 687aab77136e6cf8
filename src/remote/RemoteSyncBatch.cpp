/*
 * Builds the camera's answers to the remote's sync commands from RemoteSyncValues, and turns a
 * batch into one ";"-joined write or reads it back. initialSync and fullSync only choose and order
 * the items: the full sync adds its own thirteen items and then the same eight that the initial
 * sync sends. form() measures the numbers first and then cuts the texts so that the whole join
 * stays within RemoteMessageLimits::kMaxWriteBytes. parse() checks the byte count and the item
 * count before it reads any item, so a batch is accepted or refused as a whole.
 */
#include "remote/RemoteSyncBatch.h"

#include "remote/RemoteMessageLimits.h"
#include "remote/RemoteOutgoingText.h"
#include "remote/RemoteParseError.h"
#include "remote/RemoteValueReader.h"

#include <QStringList>

#include <algorithm>
#include <string_view>

namespace {

using S = RemoteStatusCode;

// Both syncs call this, so their shared tail is the same items in the same order. The bools become
// 1 or 0 to match those rows' 0-to-1 range.
void appendInitialItems(std::vector<RemoteStatusMessage>& items, const RemoteSyncValues& v) {
    items.push_back(RemoteStatusMessage::number(S::BatteryLevel, v.batteryLevel));
    items.push_back(RemoteStatusMessage::number(S::BatteryState, v.batteryState));
    items.push_back(RemoteStatusMessage::number(S::LiveStatusFlags, v.liveStatusFlags));
    items.push_back(RemoteStatusMessage::number(S::BoardVisible, v.boardVisible ? 1 : 0));
    items.push_back(RemoteStatusMessage::number(S::BoardStyle, v.boardStyle));
    items.push_back(RemoteStatusMessage::clockMode(v.clockMode));
    items.push_back(RemoteStatusMessage::number(S::NineBallRack, v.nineBallRack));
    items.push_back(RemoteStatusMessage::number(S::HomePossession, v.homePossession ? 1 : 0));
}

// Returns an empty QString when the value is not text. form() only calls this for items where
// isText() holds.
QString textOf(const RemoteStatusMessage& item) {
    const QString* text = std::get_if<QString>(&item.value);
    return text ? *text : QString();
}

// The limit is counted in UTF-8 bytes, not QChars. For example, "é" is one QChar but two bytes.
int64_t utf8Size(const QString& text) { return text.toUtf8().size(); }

// textBytes holds one byte allowance per text item, in item order. The index moves only on text
// items, so its size must equal the number of text items. Numbers are passed 0.
QString joined(const std::vector<RemoteStatusMessage>& items, const std::vector<int64_t>& textBytes) {
    QStringList forms;
    size_t text = 0;
    for (const RemoteStatusMessage& item : items)
        forms << (item.isText() ? item.form(textBytes[text++]) : item.form(0));
    // Items are separated by ';', with no trailing separator, so n items give n - 1 separators.
    return forms.join(QLatin1Char(';'));
}

}  // namespace

// The same eight items, in the same order, as the tail of fullSync.
RemoteSyncBatch RemoteSyncBatch::initialSync(const RemoteSyncValues& values) {
    RemoteSyncBatch batch;
    appendInitialItems(batch.items, values);
    return batch;
}

// Thirteen items of its own plus the initial eight makes 21, which leaves room under kMaxItems.
RemoteSyncBatch RemoteSyncBatch::fullSync(const RemoteSyncValues& v) {
    RemoteSyncBatch batch;
    std::vector<RemoteStatusMessage>& items = batch.items;
    items.push_back(RemoteStatusMessage::number(S::RecordedSeconds, v.recordedSeconds));
    items.push_back(RemoteStatusMessage::number(S::HomeScore, v.homeScore));
    items.push_back(RemoteStatusMessage::number(S::AwayScore, v.awayScore));
    items.push_back(RemoteStatusMessage::text(S::HomeName, v.homeName));
    items.push_back(RemoteStatusMessage::text(S::AwayName, v.awayName));
    items.push_back(RemoteStatusMessage::number(S::Period, v.period));
    items.push_back(RemoteStatusMessage::text(S::Description, v.description));
    items.push_back(RemoteStatusMessage::number(S::AwayColor, v.awayColor));
    items.push_back(RemoteStatusMessage::number(S::HomeColor, v.homeColor));
    items.push_back(RemoteStatusMessage::number(S::HomeSetScore, v.homeSetScore));
    items.push_back(RemoteStatusMessage::number(S::AwaySetScore, v.awaySetScore));
    items.push_back(RemoteStatusMessage::number(S::AudioMuted, v.audioMuted ? 1 : 0));
    items.push_back(RemoteStatusMessage::clockValues(v.clockValues));
    // Appended last, so the initial sync's items end the full batch.
    appendInitialItems(items, v);
    return batch;
}

// A Decimal-form status, kept out of the batch so that it can be written as its own message.
RemoteStatusMessage RemoteSyncBatch::zoomMessage(const RemoteSyncValues& values) {
    return RemoteStatusMessage::decimal(S::Zoom, values.zoom);
}

QString RemoteSyncBatch::form() const {
    // The numbers' part first, with every text empty: the rows' ranges keep
    // it far under one write, and the texts share the rest.
    std::vector<int64_t> textLengths;
    // Texts are measured after cleaning, so each length is the length of the text that will
    // actually be cut.
    for (const RemoteStatusMessage& item : items)
        if (item.isText()) textLengths.push_back(utf8Size(RemoteOutgoingText::clean(textOf(item))));
    // This is the size of everything except the texts, separators included. What remains of one
    // write becomes the budget the texts share.
    const int64_t fixed = utf8Size(joined(items, std::vector<int64_t>(textLengths.size(), 0)));
    // One allowance per text, in the same order as textLengths, which is the order joined()
    // consumes them in.
    const std::vector<int64_t> shares =
        RemoteOutgoingText::shareBytes(textLengths, RemoteMessageLimits::kMaxWriteBytes - fixed);
    // Joins the items a second time, this time with each text cut to its own share.
    const QString out = joined(items, shares);
    // The cuts keep to the shares; should a text still not fit, it goes rather than the write.
    if (utf8Size(out) > RemoteMessageLimits::kMaxWriteBytes)
        return joined(items, std::vector<int64_t>(textLengths.size(), 0));
    // For a batch with no text items, the shares are empty and this equals the fixed part.
    return out;
}

// Checks size before splitting, so an oversized input never gets parsed.
Result<RemoteSyncBatch> RemoteSyncBatch::parse(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    const std::string_view all(utf8.constData(), size_t(utf8.size()));
    // The byte count is taken from the UTF-8 form, the same unit form() limits.
    if (int64_t(all.size()) > RemoteMessageLimits::kMaxWriteBytes)
        return ResultError{int(RemoteParseError::TooLong), QStringLiteral("a sync batch of %1 bytes").arg(all.size())};
    // n separators mean n + 1 items. For example, 31 ';' gives 32 items and passes, while 32 ';'
    // gives 33 and is refused.
    if (std::count(all.begin(), all.end(), ';') >= kMaxItems)
        return ResultError{int(RemoteParseError::TooManyItems),
                           QStringLiteral("a sync batch of more than %1 items").arg(kMaxItems)};
    RemoteSyncBatch batch;
    // An empty text still yields one empty item, which parseUtf8 then judges.
    for (std::string_view item : RemoteValueReader::split(all, ';')) {
        Result<RemoteStatusMessage> status = RemoteStatusMessage::parseUtf8(item);
        // The first item refused refuses the whole batch and returns that item's error.
        if (!status) return status.error();
        batch.items.push_back(std::move(status).value());
    }
    return batch;
}
