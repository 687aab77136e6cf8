#pragma once
#include "platform/AlertPresenter.h"
#include "platform/LifetimeGuard.h"

#include <memory>
#include <utility>
#include <vector>

// The open questions about a subject (a recording, a stream): each one is
// closed unanswered once the subject it was asked about has ended, so no
// question outlives what it asks about. GUI thread.
class SubjectQuestions {
public:
    // The closer of a new question about `subject` as it is now.
    std::shared_ptr<AlertCloser> ask(const LifetimeGuard& subject) {
        std::erase_if(m_open, [](const auto& question) { return question.second->closed(); });
        auto closer = std::make_shared<AlertCloser>();
        m_open.emplace_back(subject.token(), closer);
        return closer;
    }
    // Closes the questions whose subject has ended.
    void closeEnded() {
        std::erase_if(m_open, [](const auto& question) {
            if (!question.first.expired()) return false;
            question.second->close();
            return true;
        });
    }

private:
    std::vector<std::pair<LifetimeGuard::Token, std::shared_ptr<AlertCloser>>> m_open;
};
