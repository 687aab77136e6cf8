/*
 * Keeps a team's colour in step in two forms, the "r,g,b" text and a QColor, and converts a team
 * to and from the service's JSON objects. setColor parses the text into the colour; setUicolor
 * formats a colour into the text.
 */
#include "partner/TeamObject.h"

#include "partner/StrovikJson.h"

#include <QStringList>
#include <algorithm>

namespace {
// Reads the leading integer of one part and clamps it to 0..255, so "300" gives 255 and "-4" gives
// 0.
int component(const QString& part) {
    return static_cast<int>(std::clamp<int64_t>(strovik_json::leadingInteger(part), 0, 255));
}
}  // namespace

void TeamObject::setColor(const QString& color) {
    m_color = color;
    // Text without exactly three comma parts, including the empty text (which splits into one
    // part), is still stored as given, so jsonDictionary sends it back as read, but the colour
    // becomes blue.
    if (!validColorString()) {
        m_uicolor = QColor(0, 0, 255);
        return;
    }
    const QStringList parts = color.split(',');
    // For example, "12,200,999" gives QColor(12, 200, 255).
    m_uicolor = QColor(component(parts[0]), component(parts[1]), component(parts[2]));
}

void TeamObject::setUicolor(const QColor& color) {
    m_uicolor = color;
    // For example, QColor(12, 200, 255) gives "12,200,255".
    m_color = QStringLiteral("%1,%2,%3").arg(color.red()).arg(color.green()).arg(color.blue());
}

bool TeamObject::validColorString() const {
    return m_color.split(',').size() == 3;
}

TeamObject TeamObject::getTeamObjectFromDictionary(const QJsonObject& dictionary) {
    using strovik_json::textOr;
    TeamObject team;
    team.teamId = textOr(dictionary, "id");
    team.name = strovik_json::shownText(dictionary, "name");
    team.division = textOr(dictionary, "division");
    // Goes through setColor, so uicolor is filled from the text that was read.
    team.setColor(textOr(dictionary, "color"));
    team.coach = textOr(dictionary, "coach");
    team.phone = textOr(dictionary, "phone");
    team.email = textOr(dictionary, "email");
    return team;
}

QJsonObject TeamObject::jsonDictionary() const {
    return QJsonObject{
        {"id", teamId},       {"name", name},   {"logo", logo},   {"division", division},
        {"color", m_color},   {"coach", coach}, {"phone", phone}, {"email", email},
    };
}
