/*
 * Turns the outcome of an HTTP request to the partner streaming platform into a validity flag or a
 * titled message for the user. isValidResponse picks the reason phrase (the transport error when
 * there was no reply, else standardPhrase), then chooses a message from the code and the request
 * type. A null message means the response is valid; otherwise getTitleForType supplies the title
 * from the request type's number. The helpers in the anonymous namespace hold the texts for the
 * 4xx codes and the generic "unknown error" text that quotes the code and phrase.
 */
#include "partner/ZembraStatusCheck.h"

#include <array>

namespace {
const QString kConflict = QStringLiteral("Conflict occurred. Use different credentials and try again.");

// Used for every code without its own text. For example, (403, "forbidden") yields the support
// text ending in "Status code: 403" and "Message: forbidden".
QString defaultMessage(int statusCode, const QString& phrase) {
    return QStringLiteral("Unknown error. Contact Zembria support.\n\nStatus code: %1\nMessage: %2")
        .arg(statusCode)
        .arg(phrase);
}

// Only 400, 401, 402, 404 and 409 have their own texts, and 401 and 409 also depend on the request
// type. Any other code of 400 or above, such as 403 or 500, falls through to defaultMessage.
QString messageForError(int code, ZembraRequestType type, const QString& phrase) {
    switch (code) {
    case 400: return kConflict;
    case 401:
        return type == ZembraRequestType::Login ? QStringLiteral("Login failed. Username or password is not valid")
                                                : QStringLiteral("Unauthorized access. Invalid token");
    case 402:
        return QStringLiteral(
            "Your plan has reached some limits, visit the Zembra dashboard panel to see more details");
    case 404: return QStringLiteral("Channel was not found");
    case 409:
        return type == ZembraRequestType::Signup
                   ? QStringLiteral("Channel Already Exists")
                   : QStringLiteral("Multiple channels found. Please sign in with a different email address.");
    default: return defaultMessage(code, phrase);
    }
}
}  // namespace

namespace zembra_status {

QString getTitleForType(int type) {
    // The entries follow ZembraRequestType's numbers, Login = 0 to Categories = 6, so the enum's
    // value is the index.
    static const std::array<const char*, 7> titles = {
        "Login Error",
        "Recover Password Error",
        "Signup Error",
        "Error Creating Event",
        "Error Stoping Event",
        "Error Getting Channel Information",
        "Error Getting Categories",
    };
    // Out of range gives a null QString rather than an empty title.
    if (type < 0 || type >= int(titles.size())) return QString();
    return QString::fromLatin1(titles[size_t(type)]);
}

QString standardPhrase(int code) {
    struct Phrase { int code; const char* text; };
    static const Phrase phrases[] = {
        {200, "no error"}, {201, "created"}, {202, "accepted"}, {204, "no content"},
        {301, "moved permanently"}, {302, "found"}, {303, "see other"}, {304, "not modified"},
        {307, "temporarily redirected"}, {308, "permanent redirect"},
        {400, "bad request"}, {401, "unauthorized"}, {402, "payment required"}, {403, "forbidden"},
        {404, "not found"}, {405, "method not allowed"}, {408, "request timed out"}, {409, "conflict"},
        {410, "no longer exists"}, {413, "request too large"}, {422, "unprocessable entity"},
        {429, "too many requests"}, {500, "internal server error"}, {501, "unimplemented"},
        {502, "bad gateway"}, {503, "service unavailable"}, {504, "gateway timed out"},
    };
    // An exact match wins first. Otherwise the code's hundred gives a class phrase, so 418 is
    // "client error", and anything outside 100–599 (0 included) is "no reply from the server".
    for (const Phrase& p : phrases)
        if (p.code == code) return QString::fromLatin1(p.text);
    if (code >= 100 && code < 200) return QStringLiteral("informational");
    if (code >= 200 && code < 300) return QStringLiteral("success");
    if (code >= 300 && code < 400) return QStringLiteral("redirected");
    if (code >= 400 && code < 500) return QStringLiteral("client error");
    if (code >= 500 && code < 600) return QStringLiteral("server error");
    return QStringLiteral("no reply from the server");
}

ResponseObject isValidResponse(int code, ZembraRequestType type, const QString& transportError) {
    // Without an HTTP reply, what went wrong says more than a status phrase.
    const QString phrase = code == 0 && !transportError.isEmpty() ? transportError : standardPhrase(code);
    ResponseObject response;
    QString message;
    // Below 400 only 200, 201 and 204 leave the message null. A 302 gets defaultMessage(302,
    // "found"), and code 0 gets the default text with "Status code: 0".
    if (code < 400) {
        const bool success = code == 200 || code == 201 || code == 204;
        // A 200 reply to a sign-up is treated as the conflict case and gets kConflict under the
        // "Signup Error" title.
        if (success && code == 200 && type == ZembraRequestType::Signup) message = kConflict;
        else if (!success) message = defaultMessage(code, phrase);
    } else {
        message = messageForError(code, type, phrase);
    }
    // Validity rests on the message being null, not empty: every text assigned above is non-null,
    // so only the untouched default QString counts as valid.
    response.isValid = message.isNull();
    if (!response.isValid) {
        response.title = getTitleForType(int(type));
        response.message = message;
    }
    return response;
}

}  // namespace zembra_status
