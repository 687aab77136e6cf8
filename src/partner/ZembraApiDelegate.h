#pragma once
#include "partner/ZembraRecords.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Hears the outcome of the partner streaming platform client's requests, on
// the GUI thread. The optional operations do nothing unless overridden.
class ZembraApiDelegate {
public:
    virtual ~ZembraApiDelegate() = default;

    virtual void zembraApiLoginResponse(const LoginDataObject& login) = 0;
    // A failed request: the message and title to show, and the request type.
    virtual void zembraApiErrorOccurred(const QString& message, const QString& title, int type) = 0;

    // The reply object, or nothing when the reply was no JSON (or none came).
    virtual void zembraApiForgotPasswordResponse(const std::optional<QJsonObject>& reply) { (void)reply; }
    virtual void zembraApiChannelInfoResponse(const ChannelObject& channel) { (void)channel; }
    virtual void zembraApiListEventsResponse(const QList<EventResponseObject>& events) { (void)events; }
    // The category names, or nothing when the request was refused.
    virtual void zembraApiCategoryStringNamesResponse(const std::optional<QStringList>& names) { (void)names; }
    virtual void zembraApiCreateEventResponse(const EventResponseObject& event) { (void)event; }
    virtual void zembraApiStopEventResponse(const QString& text) { (void)text; }
};
