#pragma once
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>

// The movie files this process is still making: a recording and its clips
// until their save is over, a merge, a highlight being cut and moved. Screens
// that list, delete or copy the Documents folder's movies leave these alone,
// so the user can never remove a file that a recording still needs.
//
// Any thread. A writer holds a Token for its file; `changed` is emitted on the
// thread that registered or released a path, so a screen connects with a
// context object and gets it queued to its own thread.
class FilesBeingWritten : public QObject {
    Q_OBJECT
public:
    // Keeps one path registered from its making until it goes or is released.
    // The registry outlives its tokens. Move-only.
    class Token {
    public:
        Token() = default;  // holds nothing
        Token(FilesBeingWritten& files, const QString& path);
        // In the application's registry.
        explicit Token(const QString& path) : Token(shared(), path) {}
        ~Token() { release(); }
        Token(Token&& other) noexcept;
        Token& operator=(Token&& other) noexcept;
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;

        void release();
        bool holds() const { return m_files != nullptr; }

    private:
        FilesBeingWritten* m_files = nullptr;
        QString m_key;
    };

    FilesBeingWritten() = default;
    FilesBeingWritten(const FilesBeingWritten&) = delete;
    FilesBeingWritten& operator=(const FilesBeingWritten&) = delete;

    // The application's registry, which the writers register in.
    static FilesBeingWritten& shared();

    // Whether the file at `path` is being written; the same file named
    // through a linked folder or with "." and ".." counts as the same.
    bool contains(const QString& path) const;
    bool isEmpty() const;

signals:
    // A path was registered or released.
    void changed();

private:
    static QString keyOf(const QString& path);
    void add(const QString& key);
    void remove(const QString& key);

    mutable QMutex m_mutex;
    QHash<QString, int> m_holders;  // by key: how many tokens hold it
};
