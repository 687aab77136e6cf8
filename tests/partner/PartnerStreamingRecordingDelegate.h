/*
 * A test double for ZembraApiDelegate. Each override stores its argument in the matching optional
 * field and appends a short name to calls, so a test can check both which outcomes arrived and
 * their order. A field left empty means its callback never ran. A second call of the same callback
 * overwrites the stored value, while calls keeps both names.
 */
#pragma once
// Keeps every outcome the partner streaming platform client reports, in order.
#include "partner/ZembraApiDelegate.h"

#include <QStringList>

namespace zembra_test {

struct ReportedError {
    QString message;
    QString title;
    // Stays -1 until zembraApiErrorOccurred fills the struct with the reported type.
    int type = -1;
};

class RecordingDelegate final : public ZembraApiDelegate {
public:
    QStringList calls;  // the callbacks heard, by name
    std::optional<LoginDataObject> login;
    std::optional<ReportedError> error;
    // The outer optional says whether the callback ran at all; the inner one is the reply as
    // handed over, which may itself be empty.
    std::optional<std::optional<QJsonObject>> forgotPassword;
    std::optional<ChannelObject> channel;
    std::optional<QList<EventResponseObject>> events;
    // Outer: was the callback heard. Inner: the names list the client passed, possibly none.
    std::optional<std::optional<QStringList>> categories;
    std::optional<EventResponseObject> createdEvent;
    std::optional<QString> stopText;

    void zembraApiLoginResponse(const LoginDataObject& value) override { login = value; calls << "login"; }
    void zembraApiErrorOccurred(const QString& message, const QString& title, int type) override {
        error = ReportedError{message, title, type};
        calls << "error";
    }
    void zembraApiForgotPasswordResponse(const std::optional<QJsonObject>& reply) override {
        forgotPassword = reply;
        calls << "forgotPassword";
    }
    void zembraApiChannelInfoResponse(const ChannelObject& value) override { channel = value; calls << "channel"; }
    void zembraApiListEventsResponse(const QList<EventResponseObject>& value) override {
        events = value;
        calls << "events";
    }
    void zembraApiCategoryStringNamesResponse(const std::optional<QStringList>& names) override {
        categories = names;
        calls << "categories";
    }
    void zembraApiCreateEventResponse(const EventResponseObject& value) override {
        createdEvent = value;
        calls << "createEvent";
    }
    void zembraApiStopEventResponse(const QString& text) override { stopText = text; calls << "stopEvent"; }
};

}  // namespace zembra_test
