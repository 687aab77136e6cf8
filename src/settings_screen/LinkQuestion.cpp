#include "settings_screen/LinkQuestion.h"

#include "app/LiveStreamAccount.h"
#include "app/TQAlert.h"
#include "platform/NotificationCenter.h"

#include <QPointer>

void LinkQuestion::ask(QObject& owner, MakeOffer makeOffer) {
    // Owned by `owner` as its child.
    auto* question = new LinkQuestion(owner, std::move(makeOffer));
    question->present(question->m_makeOffer().text);
}

LinkQuestion::LinkQuestion(QObject& owner, MakeOffer makeOffer) : QObject(&owner), m_makeOffer(std::move(makeOffer)) {
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(LiveStreamAccount::kAccountsDidChangeNotification), this, [this](const Notification&) {
            // On a later turn: the write that posted it may not be whole yet.
            QMetaObject::invokeMethod(this, &LinkQuestion::followStore, Qt::QueuedConnection);
        });
}

LinkQuestion::~LinkQuestion() {
    // Nothing is left to act on its answer.
    if (m_closer) m_closer->close();
}

void LinkQuestion::present(const QString& text) {
    if (m_closer) m_closer->close();
    m_shown = text;
    m_closer = std::make_shared<AlertCloser>();
    TQAlert::displayYesNoAlert(
        text,
        [guard = QPointer<LinkQuestion>(this), closer = m_closer](bool yes) {
            // A question closed to be asked again (or with its owner) may still be clicked.
            if (!guard || closer->closed()) return;
            guard->answer(yes);
        },
        m_closer);
}

void LinkQuestion::followStore() {
    if (m_answered) return;
    const QString text = m_makeOffer().text;
    if (text != m_shown) present(text);
}

void LinkQuestion::answer(bool yes) {
    m_closer.reset();  // its question closed with the answer
    if (yes) {
        const Offer offer = m_makeOffer();
        // The store moved on since the text was made: the user is asked about what Yes would do now.
        if (offer.text != m_shown) {
            present(offer.text);
            return;
        }
        m_answered = true;
        offer.yes();
    }
    m_answered = true;
    deleteLater();
}
