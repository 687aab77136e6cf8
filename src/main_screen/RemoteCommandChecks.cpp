#include "main_screen/RemoteCommandChecks.h"

#include "app/StoredText.h"

#include <algorithm>
#include <cmath>

namespace RemoteCommandChecks {

int64_t counterLimit(RemoteCommandCode code, SBStyle style) {
    (void)style;  // every board keeps the same ranges today; a style with smaller ones gets a case here
    switch (code) {
    case RemoteCommandCode::Period: return kPeriodLimit;
    case RemoteCommandCode::HomeSetScore:
    case RemoteCommandCode::AwaySetScore:
    case RemoteCommandCode::HomeMatchScore:
    case RemoteCommandCode::AwayMatchScore:
    case RemoteCommandCode::OtherValue: return kCounterLimit;
    default: return 0;
    }
}

int64_t clampCounter(RemoteCommandCode code, SBStyle style, int64_t value) {
    return std::clamp<int64_t>(value, 0, counterLimit(code, style));
}

std::optional<double> clockSeconds(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0 || seconds > kMaxClockSeconds) return std::nullopt;
    return seconds;
}

QString cleanText(const QString& text, qsizetype limit) {
    QString out;
    out.reserve(std::min(text.size(), limit));
    for (QChar c : text) {
        // Control and format characters (line breaks, tabs, bidi overrides) would
        // break the board's one-line labels and the sync messages.
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            continue;
        out.append(c);
        if (out.size() > limit + 1) break;  // enough to cut at a whole character
    }
    return StoredText::capped(out, limit);
}

std::optional<double> highlightSeconds(double seconds, double recordedSeconds) {
    if (!std::isfinite(seconds) || seconds < 0 || !std::isfinite(recordedSeconds) || recordedSeconds <= 0)
        return std::nullopt;
    return seconds;
}

}  // namespace RemoteCommandChecks
