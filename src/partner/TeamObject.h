#pragma once
#include <QColor>
#include <QJsonObject>
#include <QString>
#include <optional>

// One team of the statistics service's schedule. `color` is the text form
// "red,green,blue" (0 to 255 each); `uicolor` follows every change of it.
// A plain value; any thread.
class TeamObject {
public:
    QString teamId;  // "id"
    QString name;
    QString logo;
    QString division;
    QString coach;
    QString phone;
    QString email;

    const QString& color() const { return m_color; }
    // Stores the text and sets `uicolor`: pure blue when the text is not
    // three comma-separated parts.
    void setColor(const QString& color);
    const std::optional<QColor>& uicolor() const { return m_uicolor; }
    // Stores the colour and sets `color` to its "r,g,b" text.
    void setUicolor(const QColor& color);
    bool validColorString() const;

    // Reads "id", "name", "division", "color", "coach", "phone", "email";
    // "logo" is not read.
    static TeamObject getTeamObjectFromDictionary(const QJsonObject& dictionary);
    QJsonObject jsonDictionary() const;

private:
    QString m_color;
    std::optional<QColor> m_uicolor;
};
