/*
 * Keeps the first-run help's page state and turns what the view reports into it.
 * viewControllerBefore and viewControllerAfter bound every move to the page list. A swipe changes
 * state through showPage alone, while gotoNextPage also emits pageRequested so the view slides the
 * pages itself. Dismissal takes two steps: dismissButtonAction asks the view to fade out, and the
 * view then calls dismissalCompleted, which tells the delegate.
 */
#include "app/HelpViewController.h"

#include "app/HelpViewControllerDelegate.h"

HelpViewController::HelpViewController(QObject* parent) : QObject(parent) {}

const QList<HelpViewController::Page>& HelpViewController::pages() {
    // Built once, on the first call, and shared by every controller; pageCount() is this list's
    // size, six.
    static const QList<Page> list = {
        {QStringLiteral("page1"), QStringLiteral("Welcome to Vardlo"),
         QStringLiteral("Film the game with a live scoreboard on the picture. Record it, stream it live and keep "
                        "every game in your library.")},
        {QStringLiteral("page2"), QStringLiteral("Keep the Score"),
         QStringLiteral("Click the left half of the board to give the away team a point, the right half for the "
                        "home team. Drag up or down over the picture to add or take back a point.")},
        {QStringLiteral("page3"), QStringLiteral("Make It Your Board"),
         QStringLiteral("Press and hold the board, or right-click it, to edit team names, colours and logos, and to "
                        "choose from fifteen board styles.")},
        {QStringLiteral("page4"), QStringLiteral("Record the Game"),
         QStringLiteral("Start, pause and resume as the game goes: one movie per game. The light blinks red while "
                        "recording and turns a steady orange while paused.")},
        {QStringLiteral("page5"), QStringLiteral("Go Live"),
         QStringLiteral("Stream to YouTube, Facebook or any RTMP server with the board on the picture. Add your "
                        "stream accounts in Settings.")},
        {QStringLiteral("page6"), QStringLiteral("Highlights and Library"),
         QStringLiteral("Save highlight clips while you film, then find every recording, photo and highlight in "
                        "the Library. You can see this help again from Settings.")},
    };
    return list;
}

std::optional<int> HelpViewController::viewControllerBefore(int page) const {
    // Page 0 has nothing before it; page 3 gives 2; a page past the end also gives nothing.
    if (page <= 0 || page >= pageCount()) return std::nullopt;
    return page - 1;
}

std::optional<int> HelpViewController::viewControllerAfter(int page) const {
    // With six pages, page 4 gives 5 and page 5 gives nothing; a negative page gives nothing.
    if (page < 0 || page + 1 >= pageCount()) return std::nullopt;
    return page + 1;
}

void HelpViewController::didFinishAnimating(int page, bool transitionCompleted) {
    if (!transitionCompleted || page < 0 || page >= pageCount()) return;
    showPage(page);
}

bool HelpViewController::swipe(bool forward) {
    const std::optional<int> target = forward ? viewControllerAfter(m_page) : viewControllerBefore(m_page);
    if (!target) return false;
    // Only the state changes here, with no pageRequested, because the view has already moved the
    // pages for a swipe.
    didFinishAnimating(*target, true);
    return true;
}

void HelpViewController::gotoNextPage() {
    const std::optional<int> next = viewControllerAfter(m_page);
    if (!next) return;
    showPage(*next);
    // Listeners get changed first, from showPage, and then this request to slide.
    emit pageRequested(*next, true);
}

void HelpViewController::showPage(int page) {
    m_page = page;
    m_indicator = page;
    // Page 5 of six hides "Next" and titles the dismiss button "Done"; every other page shows
    // "Next" and "Skip".
    const bool last = page == pageCount() - 1;
    m_nextHidden = last;
    m_dismissTitle = last ? QStringLiteral("Done") : QStringLiteral("Skip");
    emit changed();
}

void HelpViewController::dismissButtonAction() {
    // Presses that come while the fade is running ask for it only once.
    if (m_dismissing) return;
    m_dismissing = true;
    emit dismissRequested();
}

void HelpViewController::dismissalCompleted() {
    // The delegate is told at most once, and always with true.
    if (m_dismissed) return;
    m_dismissed = true;
    if (m_delegate) m_delegate->helpViewController(*this, true);
}
