#pragma once
// What a reader sees in the labels of a window, for tests that feed names,
// links and server texts full of markup: such text must be shown as written.
#include <QLabel>
#include <QTextDocument>
#include <QWidget>

namespace shown_text {

// Bold and coloured text and a local file as a picture, were it drawn as markup;
// short enough for a stored team name.
inline QString hostileMarkup() {
    return QStringLiteral("<b>B</b><font color=red>R</font><img src=file:///etc/hosts>");
}

// The same without "/", for a file's name inside a path.
inline QString hostileFileName() { return QStringLiteral("<u>Snap<font color=red>shot<img src=x.png>"); }

// The label's text as the reader sees it: as written when shown plain, else
// what its markup renders to (tags vanish, a picture becomes U+FFFC).
inline QString of(const QLabel& label) {
    const Qt::TextFormat format = label.textFormat();
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(label.text()))) return label.text();
    QTextDocument document;
    if (format == Qt::MarkdownText) document.setMarkdown(label.text());
    else document.setHtml(label.text());
    return document.toPlainText();
}

// What every label under root shows, the root included when it is one.
inline QStringList inWindow(const QWidget& root) {
    QStringList shown;
    if (const auto* label = qobject_cast<const QLabel*>(&root)) shown << of(*label);
    for (const QLabel* label : root.findChildren<QLabel*>()) shown << of(*label);
    return shown;
}

// True when some label under root shows text exactly as written (within its line).
inline bool showsAsWritten(const QWidget& root, const QString& text) {
    for (const QString& shown : inWindow(root))
        if (shown.contains(text)) return true;
    return false;
}

}  // namespace shown_text
