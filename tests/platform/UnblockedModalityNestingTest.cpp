// A question's parent may be any widget of a window, not the window itself
// (a grid's "Show in folder" message, a page's warning): while it is open the
// rest of the window waits, but the question and its buttons answer, and a
// second question from a widget that waits answers too.
#include "platform/UnblockedModality.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds a window whose panel holds inPanel, while beside sits directly in the window. The window
// is declared first, so it exists before the children parented to it. Deleting it through the
// unique_ptr deletes them too.
struct NestedWindow {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget* panel = new QWidget(window.get());
    QPushButton* inPanel = new QPushButton(QStringLiteral("Select"), panel);
    QPushButton* beside = new QPushButton(QStringLiteral("Done"), window.get());

    NestedWindow() {
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(panel);
        layout->addWidget(beside);
        window->resize(400, 300);
        window->show();
        // Waits until the window is shown, so the enabled states checked later belong to a real
        // window on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
};

// The box is parented to an inner widget rather than to the window. WA_DeleteOnClose makes a click
// on OK delete it, and the QPointer then turns null.
QPointer<QMessageBox> askFrom(QWidget* parent, Qt::WindowModality modality) {
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Information, QStringLiteral("Show in folder"),
                        QStringLiteral("No file manager could be opened."), QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(modality);
    box->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(box.data()));
    return box;
}

// A box counts as answering only if both it and its OK button are enabled. If the OK button is
// missing, the result is false.
bool answers(const QMessageBox& box) {
    const QAbstractButton* ok = box.button(QMessageBox::Ok);
    return box.isEnabled() && ok && ok->isEnabled();
}

}  // namespace

struct ModalityCase {
    const char* name;
    Qt::WindowModality modality;
};

class QuestionFromAWidgetInside : public ::testing::TestWithParam<ModalityCase> {};

TEST_P(QuestionFromAWidgetInside, AnswersWhileTheRestOfItsWindowWaits) {
    NestedWindow w;
    // Set up over the whole window before any question opens, and it lasts for the rest of the
    // test.
    UnblockedModality modality(*w.window);

    QPointer<QMessageBox> first = askFrom(w.inPanel, GetParam().modality);
    EXPECT_TRUE(answers(*first)) << "the question waits for itself";
    EXPECT_FALSE(w.beside->isEnabled()) << "the window's other widgets take input";

    // This question's parent is beside, which is disabled at this point.
    QPointer<QMessageBox> second = askFrom(w.beside, GetParam().modality);
    EXPECT_TRUE(answers(*second)) << "a question from a widget that waits cannot be answered";

    QTest::mouseClick(second->button(QMessageBox::Ok), Qt::LeftButton);
    EXPECT_FALSE(w.beside->isEnabled()) << "the window took input while a question was still open";
    EXPECT_TRUE(answers(*first));
    QTest::mouseClick(first->button(QMessageBox::Ok), Qt::LeftButton);
    // The boxes close with deleteLater. Posted deferred deletes must therefore be run before the
    // QPointers can be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull() && second.isNull()) << "a click on OK did not close its question";
    EXPECT_TRUE(w.panel->isEnabled() && w.inPanel->isEnabled() && w.beside->isEnabled())
        << "the window did not get its widgets back";
}

// Runs the same test once per modality, and uses the case name as the test's suffix.
INSTANTIATE_TEST_SUITE_P(Modalities, QuestionFromAWidgetInside,
                         ::testing::Values(ModalityCase{"WindowModal", Qt::WindowModal},
                                           ModalityCase{"ApplicationModal", Qt::ApplicationModal}),
                         [](const auto& info) { return std::string(info.param.name); });
