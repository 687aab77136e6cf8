#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class AlertCloser;

// A link's yes/no question about the stored accounts, which says what its Yes
// changes at the moment it is answered. Its text and its change are made
// together from the store (an `Offer`). While it is open it follows the
// store: each change of the accounts makes the offer again, and when its text
// differs the question shown closes unanswered and is asked again with the
// new text. A Yes that meets a store moved on since the text was made (a
// change whose turn has not come yet) asks again instead of acting, so a Yes
// only ever makes the change its text showed. GUI thread; a child of its
// owner, gone once answered No or Yes, or with its owner.
class LinkQuestion final : public QObject {
public:
    struct Offer {
        QString text;               // the question, as the store is now
        std::function<void()> yes;  // the change that text shows
    };
    using MakeOffer = std::function<Offer()>;

    static void ask(QObject& owner, MakeOffer makeOffer);
    ~LinkQuestion() override;

private:
    LinkQuestion(QObject& owner, MakeOffer makeOffer);
    void present(const QString& text);
    void followStore();
    void answer(bool yes);

    MakeOffer m_makeOffer;
    QString m_shown;                        // the text of the question now shown
    std::shared_ptr<AlertCloser> m_closer;  // of the question now shown
    bool m_answered = false;
};
