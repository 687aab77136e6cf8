#pragma once
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// The boards name their fonts by the faces they were designed with ("HelveticaNeue-Bold",
// "Arial-BoldMT", "TQ-Digital" ...). Each name maps to a free face with matching metrics,
// registered by file so fontconfig can't quietly substitute something else:
// Liberation Sans for Arial, TeX Gyre Heros (or Nimbus Sans) for Helvetica Neue, Lato for
// Avenir and Avenir Next, Roboto Condensed for Avenir Next Condensed, and a seven-segment
// face (DSEG7) for the digital fonts.
class BoardFonts {
public:
    struct Face {
        QString name;          // as the boards write it
        QStringList families;  // in order of preference
        QStringList files;     // the file holding each family's cut, same order
        QFont::Weight weight = QFont::Normal;
        bool italic = false;
        QFont::Stretch stretch = QFont::Unstretched;  // width of the intended cut
    };
    struct Report {
        QStringList registeredFiles;
        QStringList missingFiles;     // no file of that name in the search folders
        QStringList unresolvedNames;  // names that resolve to no file of theirs
        bool ok() const { return unresolvedNames.isEmpty(); }
    };

    explicit BoardFonts(QStringList searchDirs = defaultSearchDirs());

    // Finds and registers every file of the table, then checks that each name resolves to
    // one of its own files. Safe to call again; files are registered once per instance.
    Report registerFonts();
    // The file a name resolves to after registration; empty when it resolves to none.
    QString fileForName(const QString& name) const { return m_resolved.value(name); }

    // Packaged fonts first, then the system's font folders.
    static QStringList defaultSearchDirs();
    static const std::vector<Face>& faces();
    static bool isKnown(const QString& name);
    // Unknown names get Arial's face (bold when the name says so).
    static const Face& face(const QString& name);
    // The face at a size in pixels of the caller's layout, unhinted so that text measures
    // the same at every output scale.
    static QFont font(const QString& name, int pixelSize);

private:
    QStringList m_searchDirs;
    QHash<QString, int> m_registered;     // path -> application font id
    QHash<QString, QString> m_resolved;    // board font name -> file
};
