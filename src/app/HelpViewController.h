#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class HelpViewControllerDelegate;

// The first-run help without its widgets: six pages shown one at a time, a
// page indicator, a next button (hidden on the last page) and a dismiss
// button reading "Skip", or "Done" on the last page. HelpView draws it,
// animates the page changes and turns drags, arrow keys and clicks into the
// calls below.
class HelpViewController : public QObject {
    Q_OBJECT
public:
    struct Page {
        QString identifier;  // "page1" .. "page6"
        QString title;
        QString text;
    };

    explicit HelpViewController(QObject* parent = nullptr);

    // Not owned; the owner clears it before it goes away.
    HelpViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(HelpViewControllerDelegate* delegate) { m_delegate = delegate; }

    static const QList<Page>& pages();
    int pageCount() const { return static_cast<int>(pages().size()); }

    int currentPage() const { return m_page; }
    int pageIndicator() const { return m_indicator; }
    bool nextButtonHidden() const { return m_nextHidden; }
    QString dismissButtonTitle() const { return m_dismissTitle; }

    // The neighbours a swipe may go to; none beyond either end.
    std::optional<int> viewControllerBefore(int page) const;
    std::optional<int> viewControllerAfter(int page) const;
    // A swipe has ended on `page`; nothing changes unless it completed.
    void didFinishAnimating(int page, bool transitionCompleted);
    // A swipe one page on (forward) or back, as the view completes it; false
    // when there is no page that way.
    bool swipe(bool forward);

    // The next button and a click on the page: one page on; nothing on the last.
    void gotoNextPage();
    // The dismiss button: asks the view to fade out; it calls
    // dismissalCompleted() when the help is gone.
    void dismissButtonAction();
    void dismissalCompleted();
    bool dismissed() const { return m_dismissed; }

signals:
    // The view should show `page`, sliding to it when `animated`.
    void pageRequested(int page, bool animated);
    // Indicator, next button or dismiss title changed.
    void changed();
    void dismissRequested();

private:
    void showPage(int page);

    HelpViewControllerDelegate* m_delegate = nullptr;
    int m_page = 0;
    int m_indicator = 0;
    bool m_nextHidden = false;
    QString m_dismissTitle = QStringLiteral("Skip");
    bool m_dismissing = false;
    bool m_dismissed = false;
};
